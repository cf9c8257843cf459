/*
 * Ties each rope component type, and the members it exposes, to a text name in the registry passed
 * in.
 */
#include "rope/RegisterRope.h"

#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/presentation/LinePattern.h"
#include "platform/presentation/LineRenderer.h"
#include "platform/presentation/Text.h"
#include "rope/Cutter.h"
#include "rope/CutterController.h"
#include "rope/Rope.h"
#include "rope/RopeManager.h"
#include "rope/RopeRenderer.h"
#include "rope/StageTip.h"
#include "rope/SwipeTrail.h"

void registerRopeComponents(ComponentRegistry& registry) {
    using namespace Tarnel;
    // Rope::Generate overwrites both targets with the anchors it is given; link template and
    // spacing come from RopeManager, so they have no entry here.
    registry.add<Rope>("Rope").field("targetA", &Rope::targetA).field("targetB", &Rope::targetB);
    // The spacing is not checked here: a rope throws on a dencity of 0 or less when it generates
    // its links. Anchors 3 apart with a dencity of 0.5 give 6 steps and so 7 links.
    registry.add<RopeManager>("RopeManager")
        .field("dencity", &RopeManager::dencity)
        .field("ropeChainPrefab", &RopeManager::ropeChainPrefab)
        .field("ropeRendererPrefab", &RopeManager::ropeRendererPrefab)
        .field("ropes", &RopeManager::ropes);
    registry.add<RopeRenderer>("RopeRenderer")
        .field("details", &RopeRenderer::details)
        .field("pattern", &RopeRenderer::pattern)
        .field("lineRenderer", &RopeRenderer::lineRenderer);
    // The isCutting member is private, so its getter is registered, which can read the state but
    // not set it.
    registry.add<CutterController>("CutterController")
        .field("cutterRB", &CutterController::cutterRB)
        .shows("isCutting", &CutterController::IsCutting);
    registry.add<Cutter>("Cutter");
    registry.add<StageTip>("StageTip")
        .field("text", &StageTip::text)
        .field("label", &StageTip::label)
        .field("caption", &StageTip::caption)
        .field("height", &StageTip::height)
        .shows("isShown", &StageTip::isShown);
    registry.add<SwipeTrail>("SwipeTrail")
        .field("target", &SwipeTrail::target)
        .field("lineRenderer", &SwipeTrail::lineRenderer)
        .field("lifetime", &SwipeTrail::lifetime)
        .field("minVertexDistance", &SwipeTrail::minVertexDistance);
}
