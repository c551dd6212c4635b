/*
 * Turns a completed press on the button into a call of the named method on the target object, or
 * an error when it is gone.
 */
#include "scenes/Send_Message.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

void Send_Message::OnMouseUpAsButton() {
    if (!target) {
        gw::Log::error("button \"" + gameObject().path() + "\": its target is gone; the press does nothing");
        return;
    }
    engine().sendMessage(target, method);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Send_Message, GW_FIELDS(target, method), GW_NO_METHODS)
