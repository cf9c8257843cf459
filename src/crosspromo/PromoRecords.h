// The records every cross-promotion handler shares: one promoted app, a
// descriptor (the versioned list of apps), a page entry, and the wrapper
// that runs a routine and keeps the last value it produced. Each handler
// names them as its own nested types.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"

class Behaviour;
class Sprite;

struct PromoAppItem {
    // Empty when the descriptor left the key out.
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
};

struct PromoDescriptor {
    int AppsCount = 0;  // always Items.size(); icon file i belongs to Items[i]
    int Version = 0;
    std::vector<PromoAppItem> Items;
};

// One entry of the more-apps page.
struct PromoItemContainer {
    std::shared_ptr<Sprite> sprite;
    std::string appName;
    std::function<void()> btnAction;
};

// Runs `target` on `owner`, passing every wait of the inner routine on, so
// a caller that waits on `routine()` resumes when the inner one ends and
// then reads its last value in `result` (empty if it produced none).
//
// The running routine owns the inner one and the place of the result, so
// dropping the wrapper (a newer refresh taking the handler's field) never
// frees what a scheduled routine still steps.
class PromoRoutineWithData {
public:
    PromoRoutineWithData(Behaviour& owner, Routine target);
    PromoRoutineWithData(const PromoRoutineWithData&) = delete;
    PromoRoutineWithData& operator=(const PromoRoutineWithData&) = delete;

    const RoutineHandle& routine() const { return routine_; }

private:
    static Routine Run(Routine target, std::shared_ptr<std::any> result);

    std::shared_ptr<std::any> result_ = std::make_shared<std::any>();
    RoutineHandle routine_;

public:
    std::any& result = *result_;
};
