/*
 * Arranges a hunt scene when it starts: reads the level flags from the key store, places the
 * player and switches the scene's animals on or off. Each component pairs a static table of rows
 * with one of two procedures, applyEvery or applyFirst, and that choice decides which row wins
 * when several flags read 1. The tables hold pointers to members, which are resolved against the
 * live component only when a row is applied. If no flag matches, the scene keeps the state it was
 * loaded with.
 */
#include "game/hunt/scene_setup.hpp"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"

namespace tl::game {

namespace {

// --- The shared procedure ----------------------------------------------------------

template <class C>
using Field = ObjectRef C::*;

// Pointers to members rather than object references, so the tables can be built once, before a
// component exists.
template <class C>
using Fields = std::vector<Field<C>>;

// One row of a set-up table: when any of its flags reads 1, the player goes
// to the marker (if the row has one), then `on` is switched on and `off` off.
template <class C>
struct Row {
    // Views, not copies: the flag names must stay alive as long as the tables do.
    std::vector<std::string_view> flags;
    Field<C> marker = nullptr;
    Fields<C> on, off;
};

// A numbered run of fields (Stag1..Stag10, Rabbit0..Rabbit10), picked by number.
template <class C>
class Numbered {
public:
    // The list must be in number order without gaps, since a field's number is turned into its
    // position.
    Numbered(int first, std::initializer_list<Field<C>> fields) : first_(first), fields_(fields) {}
    // The fields numbered from `a` to `b`, both included.
    Fields<C> operator()(int a, int b) const {
        // Nothing checks the range, so both numbers must lie within the run. With a first number
        // of 1, (9, 10) takes positions 8 and 9, the ninth and tenth fields; with a first number
        // of 0, (4, 7) takes positions 4 to 7.
        return Fields<C>(fields_.begin() + (a - first_), fields_.begin() + (b - first_) + 1);
    }
    Fields<C> operator()(int n) const { return (*this)(n, n); }

private:
    int first_;
    Fields<C> fields_;
};

// Concatenates the parts in order, which lets one list mix separate runs and single fields.
template <class C>
Fields<C> join(std::initializer_list<Fields<C>> parts) {
    Fields<C> out;
    for (const Fields<C>& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void switchTo(const ObjectRef& r, bool on) {
    // A reference without an object is skipped, so the rest of the row still takes effect.
    if (GameObject* o = r.get()) o->setActive(on);
}

// The player takes the marker's position and rotation.
void moveTo(const ObjectRef& player, const ObjectRef& marker) {
    GameObject* p = player.get();
    const GameObject* m = marker.get();
    // With either end absent the player stays where the scene put it.
    if (!p || !m) return;
    p->setPosition(m->position());
    p->setRotation(m->rotation());
}

template <class C>
bool matches(const KeyStore& keys, const Row<C>& row) {
    // One flag is enough, and only the exact value 1 counts. A row without flags never matches.
    for (std::string_view f : row.flags)
        if (keys.getInt(f) == 1) return true;
    return false;
}

template <class C>
void apply(C& self, const Row<C>& row, Field<C> player) {
    // Both pointers may be null: a row without a marker, or a component that passes no player
    // field, leaves the player in place.
    if (row.marker && player) moveTo(self.*player, self.*row.marker);
    for (Field<C> f : row.on) switchTo(self.*f, true);
    // Runs after the switching on, so a field listed on both sides would end up off.
    for (Field<C> f : row.off) switchTo(self.*f, false);
}

// Every row whose flag reads 1, in table order: the last one decides.
template <class C>
void applyEvery(C& self, const std::vector<Row<C>>& rows, Field<C> player = nullptr) {
    // Earlier matches are applied too, so a later row undoes them only for the fields it names
    // itself. Tables used here should therefore name the whole set in each row.
    for (const Row<C>& row : rows)
        if (matches(self.keys(), row)) apply(self, row, player);
}

// Only the first row whose flag reads 1; none: nothing changes.
template <class C>
void applyFirst(C& self, const std::vector<Row<C>>& rows, Field<C> player = nullptr) {
    // Row order is priority here: moving a row up lets it win over the rows it passes.
    for (const Row<C>& row : rows)
        if (matches(self.keys(), row)) {
            apply(self, row, player);
            return;
        }
}

using keys::flag;
// These four bind a key family to a level number, so the tables below can be written in level
// numbers alone.
std::string_view stagFlag(int n) { return flag(keys::kStaglevel, n); }
std::string_view wolfFlag(int n) { return flag(keys::kWolflevel, n); }
std::string_view rabbitFlag(int n) { return flag(keys::kRabbitLevel, n); }
std::string_view duckFlag(int n) { return flag(keys::kDucklevel, n); }

// --- The tables ----------------------------------------------------------------------

using S = StagInstantiate;
// Objects at this scope are initialised in order of definition, so each numbered run has to stand
// above the table that uses it.
const Numbered<S> sStag{1, {&S::Stag1, &S::Stag2, &S::Stag3, &S::Stag4, &S::Stag5, &S::Stag6, &S::Stag7, &S::Stag8,
                            &S::Stag9, &S::Stag10}};
// The rabbits count from 0, unlike the stags, so sRabbit(0, 10) is eleven fields.
const Numbered<S> sRabbit{0, {&S::Rabbit0, &S::Rabbit1, &S::Rabbit2, &S::Rabbit3, &S::Rabbit4, &S::Rabbit5,
                              &S::Rabbit6, &S::Rabbit7, &S::Rabbit8, &S::Rabbit9, &S::Rabbit10}};
// Each row places all ten stags and eleven rabbits on one side or the other, so the last match
// settles the whole scene. For rabbitFlag(2), Rabbit0 and Rabbit4 to Rabbit7 go on, while Rabbit1
// to Rabbit3, Rabbit8 to Rabbit10 and the stags go off. A new animal has to be added to every row,
// or it keeps the state an earlier match or the scene gave it.
const std::vector<Row<S>> kStagRows = {
    {{stagFlag(3)}, &S::campoint1, sStag(1, 2), join<S>({sStag(3, 10), sRabbit(0, 10)})},
    {{stagFlag(4)}, &S::campoint1, join<S>({sStag(1, 6), sStag(8), sStag(10)}),
     join<S>({sStag(7), sStag(9), sRabbit(0, 10)})},
    {{stagFlag(7)}, &S::campoint2, sStag(1, 8), join<S>({sStag(9, 10), sRabbit(0, 10)})},
    {{rabbitFlag(1)}, &S::Rabbitcampoint, sRabbit(0, 1), join<S>({sStag(1, 10), sRabbit(2, 10)})},
    {{rabbitFlag(2)}, &S::Rabbitcampoint2, join<S>({sRabbit(0), sRabbit(4, 7)}),
     join<S>({sStag(1, 10), sRabbit(1, 3), sRabbit(8, 10)})},
    {{rabbitFlag(4)}, &S::Rabbitcampoint, sRabbit(0, 4), join<S>({sStag(1, 10), sRabbit(5, 10)})},
    {{rabbitFlag(6)}, &S::Rabbitcampoint2, sRabbit(2, 10), join<S>({sStag(1, 10), sRabbit(0, 1)})},
    {{rabbitFlag(7)}, &S::Rabbitcampoint2, sRabbit(0, 10), sStag(1, 10)},
};

using Sn = Level_Controller_Snow;
const Numbered<Sn> snStag{1, {&Sn::Stag1, &Sn::Stag2, &Sn::Stag3, &Sn::Stag4}};
const Numbered<Sn> snWolf{1, {&Sn::Wolf1, &Sn::Wolf2, &Sn::Wolf3, &Sn::Wolf4, &Sn::Wolf5, &Sn::Wolf6}};
// Each row covers all four stags and six wolves, as applyEvery needs. The wolfFlag(5) row leaves
// out Wolf5, not Wolf6, so five wolves are on.
const std::vector<Row<Sn>> kSnowRows = {
    {{stagFlag(1)}, &Sn::stagcampoint, snStag(1, 2), join<Sn>({snStag(3, 4), snWolf(1, 6)})},
    {{stagFlag(6)}, &Sn::stagcampoint, snStag(1, 4), snWolf(1, 6)},
    {{wolfFlag(5)}, &Sn::WolfCamPoint, join<Sn>({snWolf(1, 4), snWolf(6)}), join<Sn>({snStag(1, 4), snWolf(5)})},
    {{wolfFlag(7)}, &Sn::WolfCamPoint, snWolf(1, 6), snStag(1, 4)},
};

using W = WolfInstantiate;
// Used with applyFirst: if both flags read 1, the first row wins and wolf3 goes off.
const std::vector<Row<W>> kWolfRows = {
    {{wolfFlag(1)}, &W::wolfcampoint, {&W::wolf1, &W::wolf2}, {&W::wolf3}},
    {{wolfFlag(2)}, &W::wolfcampoint, {&W::wolf1, &W::wolf2, &W::wolf3}, {}},
};

using L1 = LevelController;
const Numbered<L1> l1Wolf{1, {&L1::wolfnight1, &L1::wolfnight2, &L1::wolfnight3, &L1::wolfnight4, &L1::wolfnight5,
                              &L1::wolfnight6, &L1::wolfnight7}};
// No markers, so the player is not moved. For wolfFlag(4), wolves 1 to 4 go on and 5 to 7 off.
const std::vector<Row<L1>> kNightWolfRows = {
    {{wolfFlag(3)}, nullptr, l1Wolf(1, 2), l1Wolf(3, 7)},
    {{wolfFlag(4)}, nullptr, l1Wolf(1, 4), l1Wolf(5, 7)},
    {{wolfFlag(6)}, nullptr, l1Wolf(1, 6), l1Wolf(7)},
    {{wolfFlag(8)}, nullptr, l1Wolf(1, 7), {}},
};

using L2 = Level_2_Controller;
const Numbered<L2> l2Rabbit{1, {&L2::Rabbit1, &L2::Rabbit2, &L2::Rabbit3, &L2::Rabbit4, &L2::Rabbit5, &L2::Rabbit6,
                                &L2::Rabbit7, &L2::Rabbit8}};
// The middle row is not one run: rabbits 1, 2, 3, 6 and 8 go on, and 4, 5 and 7 off.
const std::vector<Row<L2>> kRabbitRows = {
    {{rabbitFlag(3)}, nullptr, l2Rabbit(1, 3), l2Rabbit(4, 8)},
    {{rabbitFlag(5)}, nullptr, join<L2>({l2Rabbit(1, 3), l2Rabbit(6), l2Rabbit(8)}),
     join<L2>({l2Rabbit(4, 5), l2Rabbit(7)})},
    {{rabbitFlag(8)}, nullptr, l2Rabbit(1, 8), {}},
};

using D = DuckLevelController;
// In the duck table below, flag 6 has its own row although it does the same as flags 1 to 3.
// Merged into theirs it would overtake flags 4 and 5: with 4 and 6 both reading 1, DuckTree now
// goes off, but would then go on.
const Numbered<D> dStag{1, {&D::Stag1, &D::Stag2, &D::Stag3, &D::Stag4, &D::Stag5, &D::Stag6, &D::Stag7}};
// Grouped flags keep the order Ducklevel1..8, so the first matching row is
// the row of the first flag that reads 1.
const std::vector<Row<D>> kDuckRows = {
    {{duckFlag(1), duckFlag(2), duckFlag(3)}, nullptr, {&D::DuckTree}, dStag(1, 7)},
    {{duckFlag(4), duckFlag(5)}, nullptr, {}, join<D>({dStag(1, 7), {&D::DuckTree}})},
    {{duckFlag(6)}, nullptr, {&D::DuckTree}, dStag(1, 7)},
    {{duckFlag(7), duckFlag(8)}, nullptr, {}, join<D>({dStag(1, 7), {&D::DuckTree}})},
};
// Applied after the duck table. Each row names all seven stags and DuckTree, so a match replaces
// the duck result completely.
const std::vector<Row<D>> kDuckStagRows = {
    {{stagFlag(2)}, nullptr, dStag(1, 4), join<D>({dStag(5, 7), {&D::DuckTree}})},
    {{stagFlag(5)}, nullptr, dStag(1, 5), join<D>({dStag(6, 7), {&D::DuckTree}})},
    {{stagFlag(8)}, nullptr, dStag(1, 7), {&D::DuckTree}},
};

}  // namespace

// Each field is named once, as the scene files name it.
#define TL_REF(C, n) .field(#n, &C::n)

void StagInstantiate::describe(TypeBuilder<StagInstantiate>& t) {
    // TL_REF registers a field under the member's own spelling, so renaming a member also changes
    // the name that scene data must use.
    t TL_REF(S, Stag1) TL_REF(S, Stag2) TL_REF(S, Stag3) TL_REF(S, Stag4) TL_REF(S, Stag5) TL_REF(S, Stag6)
        TL_REF(S, Stag7) TL_REF(S, Stag8) TL_REF(S, Stag9) TL_REF(S, Stag10)
        TL_REF(S, Rabbit0) TL_REF(S, Rabbit1) TL_REF(S, Rabbit2) TL_REF(S, Rabbit3) TL_REF(S, Rabbit4)
        TL_REF(S, Rabbit5) TL_REF(S, Rabbit6) TL_REF(S, Rabbit7) TL_REF(S, Rabbit8) TL_REF(S, Rabbit9)
        TL_REF(S, Rabbit10)
        TL_REF(S, campoint1) TL_REF(S, campoint2) TL_REF(S, Rabbitcampoint) TL_REF(S, Rabbitcampoint2)
        TL_REF(S, player);
}

void StagInstantiate::onStart() {
    // The time scale belongs to the engine, not to this component, so a value set earlier would
    // otherwise still hold.
    engine().setTimeScale(1.0f);
    log::debug(std::to_string(keys().getInt(stagFlag(1))));
    applyEvery(*this, kStagRows, &S::player);
}

void WolfInstantiate::describe(TypeBuilder<WolfInstantiate>& t) {
    t TL_REF(W, wolf1) TL_REF(W, wolf2) TL_REF(W, wolf3) TL_REF(W, wolfcampoint) TL_REF(W, player);
}

// Stops at the first match, unlike the stag and snow scenes, where the last one decides.
void WolfInstantiate::onStart() { applyFirst(*this, kWolfRows, &W::player); }

void LevelController::describe(TypeBuilder<LevelController>& t) {
    t TL_REF(L1, wolfnight1) TL_REF(L1, wolfnight2) TL_REF(L1, wolfnight3) TL_REF(L1, wolfnight4)
        TL_REF(L1, wolfnight5) TL_REF(L1, wolfnight6) TL_REF(L1, wolfnight7);
}

void LevelController::onStart() { applyFirst(*this, kNightWolfRows); }

void Level_2_Controller::describe(TypeBuilder<Level_2_Controller>& t) {
    t TL_REF(L2, Rabbit1) TL_REF(L2, Rabbit2) TL_REF(L2, Rabbit3) TL_REF(L2, Rabbit4) TL_REF(L2, Rabbit5)
        TL_REF(L2, Rabbit6) TL_REF(L2, Rabbit7) TL_REF(L2, Rabbit8);
}

void Level_2_Controller::onStart() { applyFirst(*this, kRabbitRows); }

void Level_Controller_Snow::describe(TypeBuilder<Level_Controller_Snow>& t) {
    t TL_REF(Sn, stagcampoint) TL_REF(Sn, WolfCamPoint) TL_REF(Sn, playerTransform)
        TL_REF(Sn, Stag1) TL_REF(Sn, Stag2) TL_REF(Sn, Stag3) TL_REF(Sn, Stag4)
        TL_REF(Sn, Wolf1) TL_REF(Sn, Wolf2) TL_REF(Sn, Wolf3) TL_REF(Sn, Wolf4) TL_REF(Sn, Wolf5) TL_REF(Sn, Wolf6);
}

// Later matches win: with stagFlag(1) and wolfFlag(7) both at 1, the player is moved to
// stagcampoint, then to WolfCamPoint, and ends with six wolves on and the stags off.
void Level_Controller_Snow::onStart() { applyEvery(*this, kSnowRows, &Sn::playerTransform); }

void DuckLevelController::describe(TypeBuilder<DuckLevelController>& t) {
    t TL_REF(D, Stag1) TL_REF(D, Stag2) TL_REF(D, Stag3) TL_REF(D, Stag4) TL_REF(D, Stag5) TL_REF(D, Stag6)
        TL_REF(D, Stag7) TL_REF(D, DuckTree);
}

// The order of the two calls gives stags priority. With duckFlag(1) and stagFlag(2) both at 1, the
// first call turns DuckTree on and the stags off; the second turns DuckTree off again and stags 1
// to 4 on. Without a stag match the duck result stands.
void DuckLevelController::onStart() {
    applyFirst(*this, kDuckRows);
    applyFirst(*this, kDuckStagRows);
}

#undef TL_REF

}  // namespace tl::game
