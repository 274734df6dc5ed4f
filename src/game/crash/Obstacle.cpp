/*
 * Keeps the shared part of an obstacle's layout: one checkpoint that survives a rebuild and a list
 * of element copies that does not. A derived kind calls the base GenerateObstacle to empty the
 * list, adds copies through AddElement or LayRowAlongZ, and calls PlaceCheckPoint last, because
 * the checkpoint's z depends on a length taken from the current elements. Copies of elements and
 * checkpoint alike become children of the obstacle through InstantiateChild.
 */
#include "game/crash/Obstacle.h"

#include <cmath>

#include "game/crash/CheckPoint.h"
#include "platform/assets/Resources.h"
#include "platform/log/Log.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"

namespace game {

void Obstacle::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "obstacleElementTemplate", obstacleElementTemplate);
    engine::Field(v, "checkPointTemplate", checkPointTemplate);
    engine::Field(v, "checkPointInstance", checkPointInstance);
    engine::Field(v, "elements", elements);
    engine::Field(v, "ObstaclePadding", ObstaclePadding);
    engine::Field(v, "eachElementLenght", eachElementLenght);
    engine::Field(v, "elementPadding", elementPadding);
    engine::Field(v, "elementCount", elementCount);
}

int Obstacle::RowCount() const {
    // The rows r = 0, 1, ... with r < elementCount: the count rounded up, none for zero,
    // a negative count or NaN. Capped so that absurd editor data cannot hang the layout.
    constexpr int kMaxRows = 100000;
    // The negated comparison also catches NaN, for which every ordered comparison is false.
    if (!(elementCount > 0.0f)) return 0;
    // A count of 2.5 gives rows 0, 1 and 2, so 3. The cap is tested on the double, before a cast
    // that could overflow int.
    const double rows = std::ceil(static_cast<double>(elementCount));
    return rows >= kMaxRows ? kMaxRows : static_cast<int>(rows);
}

void Obstacle::GenerateObstacle() {
    if (!checkPointInstance) checkPointInstance = &InstantiateElement(*checkPointTemplate);
    // Elements already destroyed are skipped. The list is emptied afterwards, so nothing added
    // later sits behind a dead reference.
    for (const auto& element : elements)
        if (Element* e = element.Get()) engine::World::DestroyImmediate(&e->gameObject());
    elements = {};
}

CheckPoint& Obstacle::SetLastObstacle() {
    CheckPoint* checkPoint = checkPointInstance.Get();
    if (!checkPoint) throw engine::MissingReferenceException(Describe() + " has no checkpoint instance");
    checkPoint->gameObject().SetActive(false);
    engine::Log::Message(gameObject().name());
    return *checkPoint;
}

Element& Obstacle::AddElement(engine::Vector3 localPosition, engine::Quaternion rotation, bool keep) {
    Element& element = InstantiateElement(*obstacleElementTemplate);
    // A copy made without `keep` is still a child, but the next GenerateObstacle neither finds nor
    // destroys it.
    if (keep) elements.emplace_back(&element);
    element.transform().SetLocalPosition(localPosition);
    element.transform().SetRotation(rotation);
    return element;
}

void Obstacle::LayRowAlongZ(float y) {
    const int rows = RowCount();
    // With a length of 3 and a padding of 1 the rows stand at z 0, 4 and 8. Multiplying by the row
    // keeps rounding errors from adding up.
    for (int r = 0; r < rows; ++r) AddElement({0.0f, y, Pitch() * static_cast<float>(r)}, engine::Quaternion::identity());
}

void Obstacle::PlaceCheckPoint() {
    const engine::Vector3 own = transform().localPosition();
    // For a length of 12 and a padding of 6 the checkpoint stands at z 15, midway through the free
    // road.
    const float z = CalculateObstacleLenght() + ObstaclePadding * 0.5f;
    checkPointInstance->transform().SetLocalPosition({own.x, own.y, z});
}

Element& Obstacle::ElementAt(long long index) const { return *engine::At(elements, index); }

engine::GameObject& Obstacle::InstantiateChild(const engine::GameObject& original) {
    // A live obstacle copies into its scene; a template of the resource store has no scene,
    // so the copy joins the template's detached tree without running any hook.
    if (gameObject().scene()) return engine::Instantiate(original, &transform(), false);
    return engine::World::Adopt(engine::CloneDetached(original), &transform(), nullptr);
}

int GenerateObstacleTemplates() {
    int count = 0;
    for (Obstacle* obstacle : engine::Resources::LoadAll<Obstacle>()) {
        // An obstacle that belongs to a scene is a live one, not a template, and is left alone.
        if (obstacle->gameObject().scene()) continue;
        try {
            obstacle->GenerateObstacle();
            // Reached only when the layout did not throw, so failed templates are not counted and
            // the walk goes on to the next one.
            ++count;
        } catch (const std::exception& e) {
            engine::Log::Exception("GenerateObstacle of '" + obstacle->gameObject().name() + "'", e);
        }
    }
    return count;
}

}  // namespace game
