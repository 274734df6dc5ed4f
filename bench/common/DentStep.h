// The damage model's dent step on the game's own car, measured against a plain copy: the
// sedan of the editor data in assets/, set up as the game sets up a car (its damage settings
// applied, its body panels from the template's generator and parameters, triangles included),
// dented by obstacle hits of the data's own strength. Only the panels' subdivisions change,
// so that the whole body has about as many vertices as asked.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace engine {
class Mesh;
}
namespace game {
class CarControl;
class VehicleDamage;
}  // namespace game

namespace bench {

// The sedan, its body panels remade with the subdivisions that give the whole body about
// `vertices` vertices (the panels share out a body of 6 faces of (n + 1)^2 vertices each),
// then hit `hits` times (at most three places, used in turn) at the editor data's hardest
// obstacle strength.
struct BenchCar {
    game::CarControl* control = nullptr;
    game::VehicleDamage* damage = nullptr;
    std::vector<engine::Mesh*> panels;
    std::vector<std::vector<engine::Vector3>> undented;
    std::size_t vertexCount = 0;

    BenchCar(int vertices, int hits);
    ~BenchCar();
    // `hits` more hits, in the same places in turn.
    void Hit(int hits);
    BenchCar(const BenchCar&) = delete;
    BenchCar& operator=(const BenchCar&) = delete;
};

// The plain copy an operation is measured against: two vertex arrays of each panel.
struct CopyBaseline {
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<engine::Vector3>> a, b;
    explicit CopyBaseline(const std::vector<std::vector<engine::Vector3>>& shape) : a(shape), b(shape) {}
    template <class First, class Second>
    Clock::duration Run(First&& x, Second&& y) {
        const auto t0 = Clock::now();
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::vector<engine::Vector3>& from = x(i);
            const std::vector<engine::Vector3>& other = y(i);
            std::copy(from.begin(), from.end(), a[i].begin());
            std::copy(other.begin(), other.end(), b[i].begin());
        }
        benchmark::ClobberMemory();
        return Clock::now() - t0;
    }
};

// What is read of the panels after a step: nothing (headless play), the normals (what the
// desktop renderer uploads), or the normals and the bounds.
enum class DentReads { Nothing, Normals, NormalsAndBounds };

struct DentStepFigures {
    double opSeconds = 0, copySeconds = 0;
    std::uint64_t allocations = 0;
    std::uint64_t steps = 0;
    std::size_t vertices = 0;
    double Ratio() const { return copySeconds > 0 ? opSeconds / copySeconds : 0; }
};

// Deform steps as play runs them (the cars' settings: gradual mode, normals and bounds
// recalculated), each beside a copy of the two arrays a step reads (the mesh's vertices and
// the dented target): the steps of the deformation that follows the car's hits, about a
// second of frames. When one deformation ends, the car is repaired and hit again in the same
// places, outside the timing, and the next one begins. The first deformation also makes the
// damage model's bookkeeping for the car, once per car: it runs before the first timed step.
class DentStepMeasure {
public:
    DentStepMeasure(int vertices, int hits, DentReads reads);
    void Step();  // one timed step and its copy

    const DentStepFigures& figures() const { return figures_; }

private:
    void Read();
    void Hit();
    BenchCar car_;
    CopyBaseline copy_;
    DentReads reads_;
    int hits_;
    DentStepFigures figures_;
};

}  // namespace bench
