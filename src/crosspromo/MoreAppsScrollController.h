// Fills the more-apps page: each entry is a copy of the entry template,
// placed as a child of the page's content area, which stacks its children
// and sizes itself to them.
#pragma once

#include "crosspromo/PromoRecords.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/presentation/StackLayout.h"

namespace Orvane::MoreAppsPage {

class MoreAppsScrollController : public Behaviour {
public:
    Prefab _itemPrefab;        // an image widget whose object carries an ItemView
    Ref<StackLayout> _fitter;  // the content area of the scrolling view
    int _itemCount = 0;        // entries added since the last clear

    void AddItem(PromoItemContainer itemData);
    void ClearList();
    int ItemCount() const { return _itemCount; }
};

}  // namespace Orvane::MoreAppsPage
