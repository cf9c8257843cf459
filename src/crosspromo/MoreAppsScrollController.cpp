/*
 * Builds the page's list by copying the entry template, filling the parts its ItemView names and
 * placing the copy under the content area. Adding and clearing both update _itemCount and then
 * rebuild the layout, so the content area follows its children.
 */
#include "crosspromo/MoreAppsScrollController.h"

#include <stdexcept>

#include "crosspromo/ItemView.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"

namespace Orvane::MoreAppsPage {

void MoreAppsScrollController::AddItem(PromoItemContainer itemData) {
    GameObject& item = Instantiate(_itemPrefab);
    auto* view = item.GetComponent<ItemView>();
    // The copy already exists when the check fails, so it is destroyed before the throw; otherwise
    // an unfilled entry would be left behind.
    if (!view) {
        Destroy(item);
        throw std::runtime_error("MoreAppsScrollController._itemPrefab has no ItemView on its root");
    }
    if (itemData.btnAction) view->btn->onClick.AddListener(std::move(itemData.btnAction));
    view->appName->text = itemData.appName;
    view->icon->sprite = itemData.sprite;
    item.transform().SetParent(&_fitter->transform(), false);
    item.transform().setLocalScale({1, 1, 1});
    ++_itemCount;
    _fitter->Rebuild();
}

void MoreAppsScrollController::ClearList() {
    _itemCount = 0;
    GameObject& content = _fitter->gameObject();
    for (const auto& child : content.children()) Destroy(*child);
    _fitter->Rebuild();
}

}  // namespace Orvane::MoreAppsPage
