/*
 * Joins the back key's handlers on enable and leaves them on disable, so a hidden panel stops
 * answering the key.
 */
#include "shell/CloseOnBack.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

void CloseOnBack::OnEnable() {
    Engine::current().backKey().join(this, [this] {
        gameObject().SetActive(false);
        return true;
    });
}

void CloseOnBack::OnDisable() { Engine::current().backKey().leave(this); }
