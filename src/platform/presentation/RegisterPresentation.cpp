/*
 * Ties text names to the presentation components and to the members that can be reached by name.
 * Each component gets one chain: add names the type, field takes a data member, property takes a
 * setter method, and operation takes a method to run. The single entry point at the end runs two
 * helpers, one for world drawing and one for canvas widgets, on the registry it is given. Taking a
 * member's address needs the full class, so a new component needs its header included here as well
 * as a chain.
 */
#include "platform/presentation/RegisterPresentation.h"

#include "platform/core/Registry.h"
#include "platform/presentation/Button.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/LinePattern.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/RectMask.h"
#include "platform/presentation/RectTransform.h"
#include "platform/presentation/ScrollRect.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/presentation/StackLayout.h"
#include "platform/presentation/Text.h"

namespace {
// What the cameras draw in the world.
void registerWorldDrawing(ComponentRegistry& registry) {
    // The names are plain strings that the compiler does not compare with the members, so renaming
    // a member leaves its text name as it was. drawWorld clears the frame to this backgroundColor.
    registry.add<Camera>("Camera")
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor);

    // The two sorting values decide the place in drawWorld: the layer name is looked up first, and
    // sortingOrder only ranks renderers within the same layer.
    registry.add<SpriteRenderer>("SpriteRenderer")
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);

    // The positions go through SetPositions instead of a member pointer, so the class takes the
    // points in by its own method.
    registry.add<LineRenderer>("LineRenderer")
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("startColor", &LineRenderer::startColor)
        .field("endColor", &LineRenderer::endColor)
        .field("sortingOrder", &LineRenderer::sortingOrder)
        .field("sortingLayerName", &LineRenderer::sortingLayerName)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("numCapVertices", &LineRenderer::numCapVertices)
        .property("positions", &LineRenderer::SetPositions);

    // Names need to differ only within one chain: "color", "spacing" and "sortingOrder" turn up
    // again under other components, each bound to its own class.
    registry.add<LinePattern>("LinePattern")
        .field("sprites", &LinePattern::sprites)
        .field("spacing", &LinePattern::spacing)
        .field("color", &LinePattern::color)
        .field("capSprite", &LinePattern::capSprite)
        .field("capStart", &LinePattern::capStart)
        .field("capEnd", &LinePattern::capEnd)
        .field("sortingOrder", &LinePattern::sortingOrder)
        .field("sortingLayerName", &LinePattern::sortingLayerName);

    // Besides its values this component offers actions. Play, Stop and Clear are registered as
    // methods, apart from the fields, because they are run and not assigned.
    registry.add<ParticleSystem>("ParticleSystem")
        .field("count", &ParticleSystem::count)
        .field("speed", &ParticleSystem::speed)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravity", &ParticleSystem::gravity)
        .field("size", &ParticleSystem::size)
        .field("endSize", &ParticleSystem::endSize)
        .field("spread", &ParticleSystem::spread)
        .field("speedVariation", &ParticleSystem::speedVariation)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("sprite", &ParticleSystem::sprite)
        .field("sortingOrder", &ParticleSystem::sortingOrder)
        .field("sortingLayerName", &ParticleSystem::sortingLayerName)
        .operation("Play", &ParticleSystem::Play)
        .operation("Stop", &ParticleSystem::Stop)
        .operation("Clear", &ParticleSystem::Clear);
}

// The canvases and their widgets.
void registerWidgets(ComponentRegistry& registry) {
    // RectTransform's layout starts from a canvas's size and ignores any RectTransform on the
    // canvas object itself, so anchors set there have no effect on the children.
    registry.add<Canvas>("Canvas")
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("fitPlayArea", &Canvas::fitPlayArea)
        .field("overrideSorting", &Canvas::overrideSorting);

    // Just the stored inputs of the layout are named; the rectangles are worked out from them on
    // request. All five are Vector2, so a name paired with the wrong member, say anchorMin with
    // anchorMax, would still compile.
    registry.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);

    // fillAmount is the one value here set through a method; binding it as a field would bypass
    // setFillAmount.
    registry.add<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .property("fillAmount", &Image::setFillAmount)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget);

    registry.add<Text>("Text")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget);

    // onClick is data to be filled in, while Click is the method that can be run by name; the two
    // names are easy to confuse.
    registry.add<Button>("Button")
        .field("onClick", &Button::onClick)
        .field("interactable", &Button::interactable)
        .field("pressedScale", &Button::pressedScale)
        .field("pressedColor", &Button::pressedColor)
        .operation("Click", &Button::Click);

    registry.add<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("vertical", &ScrollRect::vertical)
        .field("horizontal", &ScrollRect::horizontal)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("elasticity", &ScrollRect::elasticity)
        .field("dragThreshold", &ScrollRect::dragThreshold);
    // It has no members of its own to name, but it still needs this entry to be known by its name.
    registry.add<RectMask>("RectMask");
    registry.add<StackLayout>("StackLayout")
        .field("vertical", &StackLayout::vertical)
        .field("spacing", &StackLayout::spacing)
        .field("padding", &StackLayout::padding)
        .field("fitContent", &StackLayout::fitContent);
}
}  // namespace

// Both helpers add to the same registry, so a component name has to be unique across the two.
void registerPresentationComponents(ComponentRegistry& registry) {
    registerWorldDrawing(registry);
    registerWidgets(registry);
}
