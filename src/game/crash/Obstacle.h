// The root component of an obstacle template: a row of moving elements along the road's z
// axis and a checkpoint just past its end. The kinds (hand-made, hammers, turning bars, side
// rollers, glass panes, top-down rollers) derive from it.
//
// A template's layout (its elements and its checkpoint) is made once by GenerateObstacle, an
// authoring step that GenerateObstacleTemplates runs on every obstacle template of the
// resource store; the copies that level creation makes carry that layout and only start
// moving at their first frame.
#pragma once

#include <vector>

#include "game/crash/Element.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

namespace game {

class CheckPoint;

enum class Side : int {
    Left = 0,
    Right = 1,
    Both = 2,
};

class Obstacle : public engine::Component {
    ENGINE_ABSTRACT_TYPE(Obstacle)
public:
    void Fields(engine::FieldVisitor& v) override;

    // Obstacles take their first frame after their elements' own first frames, so that a
    // side roller has recorded its start x before its obstacle starts it moving.
    int ExecutionOrder() const override { return 1; }

    // The authoring-time layout. The base makes the checkpoint when there is none, destroys
    // the previous elements at once and starts an empty element list; every kind calls it
    // first, then adds its elements and places the checkpoint.
    virtual void GenerateObstacle();
    // Called by level creation on every obstacle of a generated level; every kind leaves it
    // empty.
    virtual void ApplyObstacleDifficulty(int levelCount) = 0;
    // The obstacle's length along z, computed afresh from the current elements.
    virtual float CalculateObstacleLenght() = 0;

    float ObstacleLenght() { return CalculateObstacleLenght(); }
    // Switches the checkpoint off (the last obstacle of a level has none), logs the
    // obstacle's name and returns the checkpoint. MissingReferenceException without one.
    CheckPoint& SetLastObstacle();

    // A copy of the template's whole object as a child of this obstacle, at the template's
    // local pose; works on templates held by the resource store as on live obstacles.
    template <class T>
    T& InstantiateElement(const T& templateComponent) {
        engine::GameObject& copy = InstantiateChild(templateComponent.gameObject());
        T* typed = copy.template GetComponent<T>();
        if (!typed) throw engine::InvalidCastException("The copy of '" + copy.name() + "' has no component of the expected type");
        return *typed;
    }

    // The pitch p (element length + element padding) and the row count n (the rows r = 0,
    // 1, ... with r < elementCount).
    float Pitch() const { return eachElementLenght + elementPadding; }
    int RowCount() const;

    engine::Ref<Element> obstacleElementTemplate;  // editor data
    engine::Ref<CheckPoint> checkPointTemplate;    // editor data
    engine::Ref<CheckPoint> checkPointInstance;    // layout, saved in the template
    std::vector<engine::Ref<Element>> elements;    // layout, saved in the template
    float ObstaclePadding = 0.0f;                  // free road after the obstacle
    float eachElementLenght = 0.0f;
    float elementPadding = 0.0f;
    float elementCount = 0.0f;  // rows to make (compared with integer row counters)

protected:
    // A copy of the element template at a local position and world rotation, appended to
    // `elements` when `keep` (the layouts of every kind are made of these).
    Element& AddElement(engine::Vector3 localPosition, engine::Quaternion rotation, bool keep = true);
    // One element per row along z at height `y`, facing the world's forward.
    void LayRowAlongZ(float y);
    // Places the checkpoint at (own local x, own local y, length + ObstaclePadding x 0.5).
    void PlaceCheckPoint();
    // elements[index], ArgumentOutOfRangeException when out of range, MissingReference when
    // destroyed.
    Element& ElementAt(long long index) const;

private:
    engine::GameObject& InstantiateChild(const engine::GameObject& original);
};

// Runs GenerateObstacle on every obstacle template of the resource store: the authoring
// step that fills each template's element list and checkpoint. Returns how many ran.
// A template whose layout fails is logged and left as it was read.
int GenerateObstacleTemplates();

}  // namespace game
