#include "platform/object/Instantiate.h"

#include <algorithm>
#include <cstring>

#include "platform/object/World.h"

namespace engine {

namespace {

// Fields are copied straight from object to object: the source's field list is visited once
// into a flat list of values, then the copy's field list is visited and takes them in order.
// Nothing passes through text, and the lists are kept between copies, so copying a small
// tree allocates only the new objects themselves.
//
// A field takes the recorded value of the same name and kind at its level (the next one in
// the usual case, where both visits list the same fields in the same order); a field with no
// such value keeps its default, and recorded values nobody asks for are passed over.
enum class Kind : std::uint8_t {
    Bool, Int, Int64, Float, Double, String, Vector2, Vector3, Quaternion, Color, Ref, List, Struct,
};

struct Entry {
    const char* name;  // null for the elements of a list
    Kind kind;
    // For a list or a struct: one past its last nested entry.
    std::uint32_t end;
    union {
        bool b;
        int i;
        std::int64_t l;
        float f;
        double d;
        float v[4];            // a 2D or 3D vector, a rotation, a colour
        const std::string* s;  // the source's own text (the source does not change meanwhile)
        Object* ref;           // the source's target, resolved (null when unset or destroyed)
        std::size_t size;      // a list's length
    };
};

bool SameName(const char* a, const char* b) {
    if (a == b) return true;
    return a && b && std::strcmp(a, b) == 0;
}

class Recorder final : public FieldVisitor {
public:
    explicit Recorder(std::vector<Entry>& out) : out_(out) {}

    void Value(const char* n, bool& v) override { Add(n, Kind::Bool).b = v; }
    void Value(const char* n, int& v) override { Add(n, Kind::Int).i = v; }
    void Value(const char* n, std::int64_t& v) override { Add(n, Kind::Int64).l = v; }
    void Value(const char* n, float& v) override { Add(n, Kind::Float).f = v; }
    void Value(const char* n, double& v) override { Add(n, Kind::Double).d = v; }
    void Value(const char* n, std::string& v) override { Add(n, Kind::String).s = &v; }
    void Value(const char* n, Vector2& v) override { Put(Add(n, Kind::Vector2), v.x, v.y); }
    void Value(const char* n, Vector3& v) override { Put(Add(n, Kind::Vector3), v.x, v.y, v.z); }
    void Value(const char* n, Quaternion& v) override { Put(Add(n, Kind::Quaternion), v.x, v.y, v.z, v.w); }
    void Value(const char* n, Color& v) override { Put(Add(n, Kind::Color), v.r, v.g, v.b, v.a); }
    void Reference(const char* n, RefBase& ref, const RefTarget&) override { Add(n, Kind::Ref).ref = ref.GetObject(); }
    void List(const char* n, ListAccess& list) override {
        const std::size_t at = out_.size();
        const std::size_t size = list.Size();
        Add(n, Kind::List).size = size;
        for (std::size_t i = 0; i < size; ++i) list.Element(*this, i);
        out_[at].end = static_cast<std::uint32_t>(out_.size());
    }
    void Struct(const char* n, StructAccess& s) override {
        const std::size_t at = out_.size();
        Add(n, Kind::Struct);
        s.Visit(*this);
        out_[at].end = static_cast<std::uint32_t>(out_.size());
    }

private:
    static void Put(Entry& e, float x, float y, float z = 0, float w = 0) {
        e.v[0] = x;
        e.v[1] = y;
        e.v[2] = z;
        e.v[3] = w;
    }
    Entry& Add(const char* n, Kind kind) {
        Entry& e = out_.emplace_back();
        e.name = n;
        e.kind = kind;
        e.end = static_cast<std::uint32_t>(out_.size());
        return e;
    }
    std::vector<Entry>& out_;
};

// A source object and its copy; sorted by source to remap references into the copied tree.
struct Pair {
    const Object* source;
    Object* copy;
};

class Player final : public FieldVisitor {
public:
    Player(const std::vector<Entry>& in, const std::vector<Pair>& copies) : in_(in), copies_(copies) {
        end_ = static_cast<std::uint32_t>(in.size());
    }

    void Value(const char* n, bool& v) override {
        if (const Entry* e = Take(n, Kind::Bool)) v = e->b;
    }
    void Value(const char* n, int& v) override {
        if (const Entry* e = Take(n, Kind::Int)) v = e->i;
    }
    void Value(const char* n, std::int64_t& v) override {
        if (const Entry* e = Take(n, Kind::Int64)) v = e->l;
    }
    void Value(const char* n, float& v) override {
        if (const Entry* e = Take(n, Kind::Float)) v = e->f;
    }
    void Value(const char* n, double& v) override {
        if (const Entry* e = Take(n, Kind::Double)) v = e->d;
    }
    void Value(const char* n, std::string& v) override {
        if (const Entry* e = Take(n, Kind::String)) v = *e->s;
    }
    void Value(const char* n, Vector2& v) override {
        if (const Entry* e = Take(n, Kind::Vector2)) v = {e->v[0], e->v[1]};
    }
    void Value(const char* n, Vector3& v) override {
        if (const Entry* e = Take(n, Kind::Vector3)) v = {e->v[0], e->v[1], e->v[2]};
    }
    void Value(const char* n, Quaternion& v) override {
        if (const Entry* e = Take(n, Kind::Quaternion)) v = {e->v[0], e->v[1], e->v[2], e->v[3]};
    }
    void Value(const char* n, Color& v) override {
        if (const Entry* e = Take(n, Kind::Color)) v = {e->v[0], e->v[1], e->v[2], e->v[3]};
    }
    void Reference(const char* n, RefBase& ref, const RefTarget&) override {
        if (const Entry* e = Take(n, Kind::Ref)) ref.Set(Remap(e->ref));
    }
    void List(const char* n, ListAccess& list) override {
        const Entry* e = Take(n, Kind::List);
        if (!e) return;
        list.Resize(e->size);
        Nested(*e, [&] {
            for (std::size_t i = 0; i < e->size; ++i) list.Element(*this, i);
        });
    }
    void Struct(const char* n, StructAccess& s) override {
        if (const Entry* e = Take(n, Kind::Struct)) Nested(*e, [&] { s.Visit(*this); });
    }

private:
    // The entry for the field, and the cursor moved past it; null when there is none.
    const Entry* Take(const char* n, Kind kind) {
        std::uint32_t at = next_;
        if (at >= end_ || in_[at].kind != kind || !SameName(in_[at].name, n)) {
            at = end_;
            // List elements have no name to look for: they are only taken in order.
            if (n)
                for (std::uint32_t i = begin_; i < end_; i = in_[i].end)
                    if (in_[i].kind == kind && SameName(in_[i].name, n)) {
                        at = i;
                        break;
                    }
            if (at == end_) return nullptr;
        }
        next_ = in_[at].end;
        return &in_[at];
    }
    template <class F>
    void Nested(const Entry& e, F&& body) {
        const std::uint32_t begin = begin_, next = next_, end = end_;
        begin_ = next_ = static_cast<std::uint32_t>(&e - in_.data()) + 1;
        end_ = e.end;
        body();
        begin_ = begin;
        next_ = next;
        end_ = end;
    }
    Object* Remap(Object* target) const {
        if (!target) return nullptr;
        auto it = std::lower_bound(copies_.begin(), copies_.end(), target,
                                   [](const Pair& p, const Object* o) { return p.source < o; });
        return it != copies_.end() && it->source == target ? it->copy : target;
    }

    const std::vector<Entry>& in_;
    const std::vector<Pair>& copies_;
    std::uint32_t begin_ = 0, next_ = 0, end_ = 0;
};

// The working lists of one copy, kept for the next. A copy made from inside another
// (a hook of the copy's components) takes its own.
struct Scratch {
    std::vector<Pair> objects;     // every object of the tree
    std::vector<Pair> components;  // the components in tree order: the order their fields are copied
    std::vector<Entry> entries;
};

class ScopedScratch {
public:
    ScopedScratch() {
        auto& pool = Pool();
        if (Depth() == pool.size()) pool.push_back(std::make_unique<Scratch>());
        scratch_ = pool[Depth()++].get();
    }
    ~ScopedScratch() {
        scratch_->objects.clear();
        scratch_->components.clear();
        scratch_->entries.clear();
        --Depth();
    }
    ScopedScratch(const ScopedScratch&) = delete;
    ScopedScratch& operator=(const ScopedScratch&) = delete;
    Scratch* operator->() const { return scratch_; }
    Scratch& operator*() const { return *scratch_; }

private:
    static std::vector<std::unique_ptr<Scratch>>& Pool() {
        static auto* pool = new std::vector<std::unique_ptr<Scratch>>;  // outlives static destruction
        return *pool;
    }
    static std::size_t& Depth() {
        static std::size_t depth = 0;
        return depth;
    }
    Scratch* scratch_;
};

std::unique_ptr<GameObject> CloneTree(const GameObject& src, Scratch& scratch) {
    auto dst = std::make_unique<GameObject>(src.name());
    dst->SetLayer(src.layer());
    dst->SetActive(src.activeSelf());
    scratch.objects.push_back({&src, dst.get()});
    for (auto& c : src.components()) {
        Component* copy = nullptr;
        if (c.get() == &src.transform()) {
            copy = &dst->transform();
        } else {
            std::unique_ptr<Object> made = c->CreateEmpty();
            auto* asComponent = dynamic_cast<Component*>(made.get());
            if (!asComponent)
                throw InvalidOperationException(std::string("Cannot copy a component of type ") + c->TypeName());
            made.release();
            copy = &dst->AddComponent(std::unique_ptr<Component>(asComponent));
            copy->SetEnabled(c->enabled());
        }
        copy->SetName(c->name());
        scratch.objects.push_back({c.get(), copy});
        scratch.components.push_back({c.get(), copy});
    }
    for (auto& child : src.children()) {
        auto childCopy = CloneTree(*child, scratch);
        World::Adopt(std::move(childCopy), &dst->transform(), nullptr);
    }
    return dst;
}

void PlaceAt(GameObject& copy, Vector3 worldPos, Quaternion worldRot, Transform* parent) {
    Transform& t = copy.transform();
    if (parent) {
        t.SetLocalPosition(parent->InverseTransformPoint(worldPos));
        t.SetLocalRotation(Quaternion::Inverse(parent->rotation()) * worldRot);
    } else {
        t.SetLocalPosition(worldPos);
        t.SetLocalRotation(worldRot);
    }
}

Scene& TargetScene(Transform* parent) {
    Scene* s = parent ? parent->gameObject().scene() : World::activeScene();
    if (!s) throw InvalidOperationException("No scene is loaded to instantiate into");
    return *s;
}

}  // namespace

std::unique_ptr<GameObject> CloneDetached(const GameObject& original) {
    ScopedScratch scratch;
    auto root = CloneTree(original, *scratch);
    std::sort(scratch->objects.begin(), scratch->objects.end(),
              [](const Pair& a, const Pair& b) { return a.source < b.source; });
    for (const Pair& p : scratch->components) {
        scratch->entries.clear();
        Recorder recorder(scratch->entries);
        const_cast<Object*>(p.source)->Fields(recorder);
        Player player(scratch->entries, scratch->objects);
        p.copy->Fields(player);
    }
    for (const Pair& p : scratch->components)
        static_cast<Component*>(p.copy)->OnCopied(*static_cast<const Component*>(p.source));
    return root;
}

GameObject& Instantiate(const GameObject& original) {
    Scene& scene = TargetScene(nullptr);
    auto copy = CloneDetached(original);
    if (original.scene()) PlaceAt(*copy, original.transform().position(), original.transform().rotation(), nullptr);
    return World::Adopt(std::move(copy), nullptr, &scene);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    Scene& scene = TargetScene(parent);
    auto copy = CloneDetached(original);
    PlaceAt(*copy, position, rotation, parent);
    return World::Adopt(std::move(copy), parent, &scene);
}

void SpareCopies::Prepare(const GameObject& original, Transform& parent) {
    World::ReserveChildren(parent.gameObject(), static_cast<std::size_t>(Count(original, parent)) + 1);
    std::unique_ptr<GameObject> copy = CloneDetached(original);
    Spare& spare = spares_.emplace_back();
    spare.original = const_cast<GameObject*>(&original);  // compared only, never changed
    spare.parent = &parent;
    spare.copy = std::move(copy);
}

GameObject& SpareCopies::Take(const GameObject& original, Vector3 position, Quaternion rotation, Transform& parent) {
    for (auto it = spares_.begin(); it != spares_.end(); ++it) {
        if (it->original.Get() != &original || it->parent.Get() != &parent) continue;
        std::unique_ptr<GameObject> copy = std::move(it->copy);
        spares_.erase(it);
        Scene& scene = TargetScene(&parent);
        PlaceAt(*copy, position, rotation, &parent);
        return World::Adopt(std::move(copy), &parent, &scene);
    }
    return Instantiate(original, position, rotation, &parent);
}

int SpareCopies::Count(const GameObject& original, const Transform& parent) const {
    int n = 0;
    for (const Spare& s : spares_)
        if (s.original.Get() == &original && s.parent.Get() == &parent) ++n;
    return n;
}

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    Scene& scene = TargetScene(parent);
    auto copy = CloneDetached(original);
    if (worldPositionStays) PlaceAt(*copy, original.transform().position(), original.transform().rotation(), parent);
    return World::Adopt(std::move(copy), parent, &scene);
}

}  // namespace engine
