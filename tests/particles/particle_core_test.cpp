// The particle core without scripts: initialization, forces and damping
// computed by hand, aging and re-spawn, swarm operations, parents with
// adopted and hosted descendants, and callbacks (recorded by a stand-in
// observer) that change the tree while it is being walked.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/platform/random.h"

namespace {

using Child = Ref<ParticleSystemChild>;
using Parent = Ref<ParticleSystemParent>;

Child NewChild(uint32_t capacity) { return Child(ParticleSystemChild::Create(capacity)); }
Parent NewParent() { return Parent(new ParticleSystemParent()); }

// Records every callback as "event:system:argument" and runs an optional
// action, whose result is the callback's.
class Recorder : public ParticleObserver {
public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void Watch(ParticleSystemBase* system) {
        system_ = system;
        system->observer = this;
    }
    // For a system that is gone already.
    void Forget() { system_ = nullptr; }
    ~Recorder() override {
        if (system_ != nullptr && system_->observer == this) system_->observer = nullptr;
    }
    bool OnParticleEvent(ParticleEvent event, ParticleSystemBase* argument) override {
        static const char* const kNames[] = {"update", "render", "birth", "death"};
        log_->push_back(std::string(kNames[event]) + ":" + std::to_string(system_->id()) + ":" +
                        (argument != nullptr ? std::to_string(argument->id()) : "null"));
        return action ? action(event, argument) : true;
    }
    std::function<bool(ParticleEvent, ParticleSystemBase*)> action;

private:
    std::vector<std::string>* log_;
    ParticleSystemBase* system_ = nullptr;
};

std::string Event(const char* name, const ParticleSystemBase& system, const ParticleSystemBase* argument) {
    return std::string(name) + ":" + std::to_string(system.id()) + ":" +
           (argument != nullptr ? std::to_string(argument->id()) : "null");
}

ParticleRange Fixed(float value) { return ParticleRange{value, value}; }

TEST(EngineRandomTest, TheSameSeedGivesTheSameUnitValues) {
    SeedEngineRandom(7);
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) first.push_back(EngineRandomUnit());
    SeedEngineRandom(7);
    for (int i = 0; i < 1000; ++i) {
        const double r = EngineRandomUnit();
        EXPECT_EQ(r, first[i]);
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
    }
    EXPECT_EQ(EngineRandomRange(2, 2), 2.0);
}

// Ranges of a single value make every number known: a particle born at the
// body (100, 50) + (2, −3) moving (2 × cos 0, 5 × sin 0), then one update
// with the force (0.5, −1) and damping 0.5.
TEST(ParticleCoreTest, BirthAndOneUpdateComputedByHand) {
    Child child = NewChild(4);
    child->body.x = 100;
    child->body.y = 50;
    ParticleInitializer& init = child->initializer;
    init.aging = Fixed(0.25f);
    init.shape = PS_SHAPE_RECTANGLE;
    init.rect_x = Fixed(2);
    init.rect_y = Fixed(-3);
    init.velocity_angle = Fixed(0);
    init.velocity_a = Fixed(2);
    init.velocity_b = Fixed(5);
    child->updater = ParticleUpdater{0.5f, -1, 0.5f};
    child->Grow();
    ASSERT_EQ(child->size(), 1u);
    const Particle& p = child->particles()[0];
    EXPECT_EQ(p.life, 1);
    EXPECT_EQ(p.aging, 0.25f);
    EXPECT_EQ(p.x, 102);
    EXPECT_EQ(p.y, 47);
    EXPECT_EQ(p.vel_x, 2);
    EXPECT_EQ(p.vel_y, 0);

    ASSERT_EQ(child->Update(), ParticleResult::kOk);
    EXPECT_EQ(p.life, 0.75f);
    EXPECT_EQ(p.vel_x, 1.25f);   // (2 + 0.5) − 2.5 × 0.5
    EXPECT_EQ(p.vel_y, -0.5f);   // (0 − 1) − (−1) × 0.5
    EXPECT_EQ(p.x, 103.25f);
    EXPECT_EQ(p.y, 46.5f);
}

TEST(ParticleCoreTest, DampingZeroKeepsTheVelocityAndDampingOneStopsEveryUpdate) {
    for (float damping : {0.0f, 1.0f}) {
        SCOPED_TRACE(damping);
        Particle p;
        p.vel_x = 3;
        p.vel_y = -2;
        const ParticleUpdater updater{1, 1, damping};
        for (int i = 1; i <= 3; ++i) {
            updater.Apply(p);
            if (damping == 0) {
                EXPECT_EQ(p.vel_x, 3.0f + i);
                EXPECT_EQ(p.vel_y, -2.0f + i);
            } else {
                // The force is added first and then removed with the rest.
                EXPECT_EQ(p.vel_x, 0);
                EXPECT_EQ(p.vel_y, 0);
                EXPECT_EQ(p.x, 0);
            }
        }
    }
}

// With a fixed seed the random ranges are replayed: the engine generator's
// next values, in the order aging, position, velocity.
TEST(ParticleCoreTest, RandomRangesFollowTheSeededGenerator) {
    Child child = NewChild(2);
    child->body.x = 10;
    child->body.y = 20;
    ParticleInitializer& init = child->initializer;
    init.aging = {0.1f, 0.3f};
    init.shape = PS_SHAPE_ELLIPSE;
    init.ellipse_angle = {0, 1.5f};
    init.ellipse_a = {2, 4};
    init.ellipse_b = {1, 3};
    init.velocity_mode = PS_ORIENTATION_EXPLICIT;
    init.velocity_angle = {-1, 1};
    init.velocity_a = {0.5f, 1};
    init.velocity_b = {2, 6};
    SeedEngineRandom(1234);
    child->Resize(2);

    SeedEngineRandom(1234);
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double aging = double{0.1f} + EngineRandomUnit() * (double{0.3f} - double{0.1f});
        const double angle = EngineRandomUnit() * 1.5;
        const double a = 2 + EngineRandomUnit() * 2;
        const double b = 1 + EngineRandomUnit() * 2;
        const double vel_angle = -1 + EngineRandomUnit() * 2;
        const double vel_a = 0.5 + EngineRandomUnit() * 0.5;
        const double vel_b = 2 + EngineRandomUnit() * 4;
        const Particle& p = child->particles()[i];
        EXPECT_FLOAT_EQ(p.aging, static_cast<float>(aging));
        EXPECT_FLOAT_EQ(p.x, static_cast<float>(10 + std::cos(angle) * a));
        EXPECT_FLOAT_EQ(p.y, static_cast<float>(20 + std::sin(angle) * b));
        EXPECT_FLOAT_EQ(p.vel_x, static_cast<float>(std::cos(vel_angle) * vel_a));
        EXPECT_FLOAT_EQ(p.vel_y, static_cast<float>(std::sin(vel_angle) * vel_b));
    }
}

TEST(ParticleCoreTest, ShapesStayWithinTheirRangesAndImplicitVelocitiesPointAway) {
    SeedEngineRandom(99);
    Child child = NewChild(2000);
    child->body.x = -7;
    child->body.y = 3;
    ParticleInitializer& init = child->initializer;
    init.shape = PS_SHAPE_RECTANGLE;
    init.rect_x = {-2, 5};
    init.rect_y = {1, 1.5f};
    child->Resize(1000);
    for (uint32_t i = 0; i < child->size(); ++i) {
        const Particle& p = child->particles()[i];
        ASSERT_GE(p.x - child->body.x, -2 - 1e-5);
        ASSERT_LE(p.x - child->body.x, 5 + 1e-5);
        ASSERT_GE(p.y - child->body.y, 1 - 1e-5);
        ASSERT_LE(p.y - child->body.y, 1.5 + 1e-5);
    }

    child->Clear();
    init.shape = PS_SHAPE_ELLIPSE;
    init.ellipse_angle = {-3.14159f, 3.14159f};
    init.ellipse_a = {2, 3};
    init.ellipse_b = {4, 5};
    init.velocity_mode = PS_ORIENTATION_IMPLICIT;
    init.velocity_a = {1, 2};
    init.velocity_b = {1, 2};
    child->Resize(2000);
    for (uint32_t i = 0; i < child->size(); ++i) {
        const Particle& p = child->particles()[i];
        const double dx = p.x - child->body.x, dy = p.y - child->body.y;
        // Between the ellipse of the smallest radii and that of the largest.
        ASSERT_LE(dx * dx / 9 + dy * dy / 25, 1 + 1e-4);
        ASSERT_GE(dx * dx / 4 + dy * dy / 16, 1 - 1e-4);
        if (std::fabs(dx) > 1e-3) ASSERT_EQ(p.vel_x > 0, dx > 0);
        if (std::fabs(dy) > 1e-3) ASSERT_EQ(p.vel_y > 0, dy > 0);
    }
}

TEST(ParticleCoreTest, DeadParticlesAreBornAgainOrRemovedAndEachLiveOneAgesOnce) {
    // Particles aging by 1, 0.5 and 0.25: after one update the first is
    // dead.
    auto make = [](bool cursed) {
        Child child = NewChild(3);
        child->Resize(3);
        const float agings[] = {1, 0.5f, 0.25f};
        for (int i = 0; i < 3; ++i) child->particles()[i].aging = agings[i];
        child->cursed = cursed;
        return child;
    };
    Child respawning = make(false);
    ASSERT_EQ(respawning->Update(), ParticleResult::kOk);
    EXPECT_EQ(respawning->size(), 3u);
    EXPECT_EQ(respawning->particles()[0].life, 1);  // born again from the body
    EXPECT_EQ(respawning->particles()[1].life, 0.5f);

    // Cursed: the last particle moves into the freed slot; it must have aged
    // exactly once too.
    Child cursed = make(true);
    ASSERT_EQ(cursed->Update(), ParticleResult::kOk);
    ASSERT_EQ(cursed->size(), 2u);
    EXPECT_EQ(cursed->particles()[0].life, 0.75f);
    EXPECT_EQ(cursed->particles()[1].life, 0.5f);

    // Several dead in a row, the moved ones dead as well: all go.
    Child all = NewChild(5);
    all->Resize(5);
    for (int i = 0; i < 5; ++i) all->particles()[i].aging = i % 2 == 0 ? 2.0f : 0.1f;
    all->cursed = true;
    all->Update();
    EXPECT_EQ(all->size(), 2u);
    for (uint32_t i = 0; i < all->size(); ++i) EXPECT_FLOAT_EQ(all->particles()[i].life, 0.9f);
}

TEST(ParticleCoreTest, AKilledChildFinishesWhenItsLastParticleDies) {
    std::vector<std::string> log;
    Child child = NewChild(2);
    Recorder recorder(&log);
    recorder.Watch(child.get());
    child->Resize(2);
    child->particles()[0].aging = 0.6f;
    child->particles()[1].aging = 0.3f;
    ASSERT_EQ(child->Kill(), ParticleResult::kOk);
    EXPECT_TRUE(child->dying);
    EXPECT_EQ(log, (std::vector<std::string>{Event("death", *child, nullptr)}));
    child->Update();
    EXPECT_EQ(child->size(), 2u);
    child->Update();  // the first dies and is not born again
    EXPECT_EQ(child->size(), 1u);
    child->Update();
    child->Update();
    EXPECT_EQ(child->size(), 0u);
    EXPECT_FALSE(child->finished);
    child->Update();
    EXPECT_TRUE(child->finished);
    log.clear();
    ASSERT_EQ(child->Revive(), ParticleResult::kOk);
    EXPECT_FALSE(child->dying);
    EXPECT_FALSE(child->finished);
    EXPECT_EQ(log, (std::vector<std::string>{Event("birth", *child, nullptr)}));
}

TEST(ParticleCoreTest, SwarmOperationsKeepWithinTheCapacity) {
    Child ten = NewChild(10);
    for (int i = 0; i < 5; ++i) ten->Grow();
    EXPECT_EQ(ten->size(), 5u);
    ten->Resize(20);
    EXPECT_EQ(ten->size(), 10u);
    ten->particles()[9].life = -3;
    ten->Grow();  // full: the last one is born again
    EXPECT_EQ(ten->size(), 10u);
    EXPECT_EQ(ten->particles()[9].life, 1);
    ten->Resize(3);
    EXPECT_EQ(ten->size(), 3u);
    ten->particles()[0].x = 42;
    EXPECT_TRUE(ten->Reserve(40));
    EXPECT_EQ(ten->capacity(), 40u);
    EXPECT_EQ(ten->size(), 3u);
    EXPECT_EQ(ten->particles()[0].x, 42);
    EXPECT_TRUE(ten->Reserve(5));  // smaller: nothing changes
    EXPECT_EQ(ten->capacity(), 40u);
    ten->Resize(static_cast<uint32_t>(-1));  // a negative count fills it
    EXPECT_EQ(ten->size(), 40u);
    ten->Clear();
    EXPECT_EQ(ten->size(), 0u);
    ten->Shrink();  // an empty swarm stays empty
    EXPECT_EQ(ten->size(), 0u);

    Child none = NewChild(0);
    none->Grow();
    none->Resize(5);
    EXPECT_EQ(none->size(), 0u);

    // Beyond the largest swarm: refused, nothing changes.
    EXPECT_EQ(ParticleSystemChild::Create(ParticleSystemChild::kMaxCapacity + 1), nullptr);
    EXPECT_FALSE(ten->Reserve(ParticleSystemChild::kMaxCapacity + 1));
    EXPECT_EQ(ten->capacity(), 40u);
}

TEST(ParticleCoreTest, CloneCopiesEverythingButTheId) {
    Child child = NewChild(6);
    child->group = 3;
    child->cursed = true;
    child->body.x = 9;
    child->initializer.aging = {0.5f, 0.5f};
    child->updater.damping = 0.25f;
    child->particle_renderer.offset_x = 4;
    child->Resize(2);
    child->particles()[1].y = 17;
    Child clone(child->Clone());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->id(), child->id());
    EXPECT_EQ(clone->group, 3);
    EXPECT_TRUE(clone->cursed);
    EXPECT_EQ(clone->body.x, 9);
    EXPECT_EQ(clone->initializer.aging.max, 0.5f);
    EXPECT_EQ(clone->updater.damping, 0.25f);
    EXPECT_EQ(clone->particle_renderer.offset_x, 4);
    EXPECT_EQ(clone->capacity(), 6u);
    ASSERT_EQ(clone->size(), 2u);
    EXPECT_EQ(clone->particles()[1].y, 17);
    EXPECT_EQ(clone->observer, nullptr);
}

TEST(ParticleCoreTest, AdoptBearsTheBodyFromTheParentAndHostLeavesItAlone) {
    std::vector<std::string> log;
    Parent parent = NewParent();
    parent->body.x = 30;
    parent->body.y = 40;
    parent->updater.force_x = 1;
    Child adopted = NewChild(1), hosted = NewChild(1);
    Recorder adopted_recorder(&log);
    adopted_recorder.Watch(adopted.get());
    adopted->dying = true;
    hosted->body.x = 5;

    ASSERT_EQ(parent->Adopt(adopted.get()), ParticleResult::kOk);
    EXPECT_EQ(adopted->body.x, 30);
    EXPECT_EQ(adopted->body.y, 40);
    EXPECT_FALSE(adopted->dying);
    EXPECT_EQ(log, (std::vector<std::string>{Event("birth", *adopted, parent.get())}));
    ASSERT_EQ(parent->Host(hosted.get()), ParticleResult::kOk);
    EXPECT_EQ(hosted->body.x, 5);

    parent->Update();
    EXPECT_EQ(adopted->body.x, 31);  // moved by the parent's updater
    EXPECT_EQ(hosted->body.x, 5);    // hosted bodies are not
}

TEST(ParticleCoreTest, AParentKillsAndBearsAgainTheDescendantsWhoseBodiesDie) {
    std::vector<std::string> log;
    Parent parent = NewParent();
    parent->body.x = 8;
    Child child = NewChild(1);
    Recorder recorder(&log);
    recorder.Watch(child.get());
    ASSERT_EQ(parent->Adopt(child.get()), ParticleResult::kOk);
    child->body.aging = 0.6f;
    log.clear();
    parent->Update();  // life 0.4
    EXPECT_TRUE(log.size() == 1 && log[0] == Event("update", *child, nullptr));
    log.clear();
    parent->Update();  // life below 0: killed, and being empty it finishes at once
    EXPECT_EQ(log, (std::vector<std::string>{Event("death", *child, parent.get()),
                                              Event("birth", *child, parent.get())}));
    EXPECT_FALSE(child->dying);
    EXPECT_EQ(child->body.life, 1);
    EXPECT_EQ(child->body.x, 8);
    EXPECT_EQ(parent->entries().size(), 1u);

    // A cursed parent lets finished descendants go, and so does a hosted
    // entry.
    parent->cursed = true;
    child->Kill();
    parent->Update();
    EXPECT_EQ(parent->entries().size(), 0u);
    Child guest = NewChild(0);
    parent->cursed = false;
    parent->Host(guest.get());
    guest->Kill();
    parent->Update();
    EXPECT_EQ(parent->entries().size(), 0u);
}

TEST(ParticleCoreTest, TheDescendantListFindsExtractsAndRemovesByIdAndGroup) {
    Parent parent = NewParent();
    Child a = NewChild(0), b = NewChild(0), c = NewChild(0);
    a->group = 1;
    b->group = 2;
    c->group = 1;
    for (ParticleSystemBase* s : {a.get(), b.get(), c.get(), a.get(), a.get()}) parent->Host(s);
    EXPECT_TRUE(parent->Contains(b->id()));
    EXPECT_FALSE(parent->Contains(-1));
    EXPECT_EQ(parent->Get(-1), nullptr);
    EXPECT_EQ(parent->Get(c->id()), c.get());
    EXPECT_TRUE(parent->ContainsGroup(2));
    EXPECT_FALSE(parent->ContainsGroup(3));
    EXPECT_EQ(parent->GetGroup(1).size(), 4u);

    parent->Unique();  // a three times: one stays, the first
    ASSERT_EQ(parent->entries().size(), 3u);
    EXPECT_EQ(parent->entries()[0].system.get(), a.get());

    EXPECT_EQ(parent->Extract(b->id()).get(), b.get());
    EXPECT_FALSE(parent->Contains(b->id()));
    std::vector<Ref<ParticleSystemBase>> ones = parent->ExtractGroup(1);
    ASSERT_EQ(ones.size(), 2u);
    EXPECT_EQ(ones[0].get(), a.get());
    EXPECT_EQ(ones[1].get(), c.get());
    EXPECT_TRUE(parent->entries().empty());

    for (ParticleSystemBase* s : {a.get(), b.get(), c.get(), b.get()}) parent->Host(s);
    parent->Remove(b->id());
    EXPECT_EQ(parent->entries().size(), 2u);
    parent->RemoveGroup(1);
    EXPECT_TRUE(parent->entries().empty());
    parent->Host(a.get());
    parent->Clear();
    EXPECT_TRUE(parent->entries().empty());
}

TEST(ParticleCoreTest, ASystemCannotBecomeItsOwnDescendant) {
    Parent top = NewParent(), middle = NewParent(), bottom = NewParent();
    ASSERT_EQ(top->Adopt(middle.get()), ParticleResult::kOk);
    ASSERT_EQ(middle->Host(bottom.get()), ParticleResult::kOk);
    EXPECT_EQ(top->Adopt(top.get()), ParticleResult::kCycle);
    EXPECT_EQ(top->Host(top.get()), ParticleResult::kCycle);
    EXPECT_EQ(bottom->Adopt(top.get()), ParticleResult::kCycle);
    EXPECT_EQ(bottom->Host(middle.get()), ParticleResult::kCycle);
    EXPECT_EQ(middle->Adopt(top.get()), ParticleResult::kCycle);
    // The same system twice, or in two parents, is no loop.
    EXPECT_EQ(top->Host(bottom.get()), ParticleResult::kOk);
    EXPECT_EQ(top->Host(bottom.get()), ParticleResult::kOk);

    // on_birth runs before the system is appended; a loop it makes is seen.
    std::vector<std::string> log;
    Parent child = NewParent();
    Recorder recorder(&log);
    recorder.Watch(child.get());
    recorder.action = [&](ParticleEvent event, ParticleSystemBase*) {
        if (event == kParticleOnBirth) child->Host(top.get());
        return true;
    };
    EXPECT_EQ(top->Adopt(child.get()), ParticleResult::kCycle);
    EXPECT_FALSE(top->Contains(child->id()));
}

// Callbacks that change the list of the parent walking it: the walk keeps to
// the entries there at its start that are still there.
TEST(ParticleCoreTest, CallbacksMayChangeTheTreeWhileTheParentWalksIt) {
    std::vector<std::string> log;
    Parent parent = NewParent();
    Child first = NewChild(2), second = NewChild(2), third = NewChild(2);
    Recorder first_recorder(&log), second_recorder(&log), third_recorder(&log);
    first_recorder.Watch(first.get());
    second_recorder.Watch(second.get());
    third_recorder.Watch(third.get());
    for (ParticleSystemBase* s : {first.get(), second.get(), third.get()}) parent->Host(s);

    // first removes second and adds a fresh system; second is skipped, the
    // fresh one waits for the next update.
    Child fresh = NewChild(1);
    first_recorder.action = [&](ParticleEvent event, ParticleSystemBase*) {
        if (event == kParticleOnUpdate) {
            parent->Remove(second->id());
            parent->Host(fresh.get());
        }
        return true;
    };
    parent->Update();
    EXPECT_EQ(log, (std::vector<std::string>{Event("update", *first, nullptr), Event("update", *third, nullptr)}));

    // The only reference to a system is its entry, and its callback clears
    // the list: the system lives until its turn is over.
    log.clear();
    first_recorder.action = nullptr;
    Child lonely = NewChild(4);
    Recorder lonely_recorder(&log);
    lonely_recorder.Watch(lonely.get());
    lonely->Resize(4);
    parent->Clear();
    parent->Host(lonely.get());
    lonely_recorder.action = [&](ParticleEvent, ParticleSystemBase*) {
        parent->Clear();
        parent->Kill();
        return true;
    };
    const std::string lonely_update = Event("update", *lonely, nullptr);
    lonely.reset();
    EXPECT_EQ(parent->Update(), ParticleResult::kOk);  // under ASan: no use after free
    lonely_recorder.Forget();
    EXPECT_EQ(log, (std::vector<std::string>{lonely_update}));
    EXPECT_TRUE(parent->entries().empty());

    // A failing callback stops the walk and says so.
    Child failing = NewChild(0);
    Recorder failing_recorder(&log);
    failing_recorder.Watch(failing.get());
    failing_recorder.action = [](ParticleEvent, ParticleSystemBase*) { return false; };
    parent->dying = false;
    parent->Host(failing.get());
    EXPECT_EQ(parent->Update(), ParticleResult::kCallbackFailed);
    EXPECT_EQ(parent->Render(false), ParticleResult::kCallbackFailed);
}

TEST(ParticleCoreTest, DeepNestingIsRefusedAndLongChainsAreFreedWithoutRecursion) {
    // 1,100 parents each hosting the next: walking them would go deeper
    // than allowed.
    Parent top = NewParent();
    {
        Parent below = top;
        for (int i = 0; i < kMaxParticleNesting + 100; ++i) {
            Parent next = NewParent();
            ASSERT_EQ(below->Host(next.get()), ParticleResult::kOk);
            below = next;
        }
    }
    EXPECT_EQ(top->Update(), ParticleResult::kTooDeep);
    EXPECT_EQ(top->Render(false), ParticleResult::kTooDeep);
    top.reset();

    // A chain far longer than any stack could unwind recursively.
    Parent head = NewParent();
    {
        Parent below = head;
        for (int i = 0; i < 200000; ++i) {
            Parent next = NewParent();
            below->Host(next.get());
            below = next;
        }
    }
    head.reset();  // frees the whole chain
}

}  // namespace
