// Field tables of the seam's own components, so that data can set them by name.
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "platform/ui.h"

GW_COMPONENT(gw::SpriteRenderer, GW_FIELDS(sprite, color, flipX, flipY, sortingOrder), GW_NO_METHODS)
GW_COMPONENT(gw::Text, GW_FIELDS(text, fontSize, color, alignment, font, bold, outline, sortingOrder), GW_NO_METHODS)
GW_COMPONENT(gw::Canvas, GW_FIELDS(sortingOrder), GW_NO_METHODS)
GW_COMPONENT(gw::Camera, GW_FIELDS(orthographicSize, backgroundColor, viewport), GW_NO_METHODS)
GW_COMPONENT(gw::RunsWhilePaused, GW_NO_FIELDS, GW_NO_METHODS)
GW_COMPONENT(gw::Modal, GW_NO_FIELDS, GW_NO_METHODS)
