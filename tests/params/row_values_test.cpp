// Every transition of a row's value state: the fields before and after, one row per transition
// (and per case of the few that depend on the row). The states before set every field, so that a
// transition that forgets one shows here.
#include "params/row_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// A named namespace: the test programs are unity builds, and the table's short names are its own.
namespace row_values_table {

// The eight value-state fields of a row in the order that the table's braces rely on: value and
// valid, drive and known, failed, origin, saved and known. Inserting a field shifts the meaning of
// every entry in the table.
struct Fields {
    uint16_t value = 0;
    bool valid = false;
    uint16_t drive = 0;
    bool drive_known = false;
    bool failed = false;
    ValueOrigin origin = ValueOrigin::Unknown;
    uint16_t saved = 0;
    bool saved_known = false;
    // Compares all fields, so a transition that changes one too many fails as well. A field added
    // here must also go into row_with() and fields_of(), or it is compared without being tested.
    bool operator==(const Fields&) const = default;
};

void PrintTo(const Fields& f, std::ostream* os)
{
    *os << "{value " << f.value << (f.valid ? " valid" : " invalid") << ", drive " << f.drive
        << (f.drive_known ? " known" : " unknown") << (f.failed ? ", read failed" : "") << ", origin "
        << int(f.origin) << ", saved " << f.saved << (f.saved_known ? " known" : " unknown") << "}";
}

// Builds a row in any state directly, without going through the transitions under test.
ZOLT_code row_with(const Fields& f)
{
    ZOLT_code row;
    // Fixed catalogue values, which the test checks again after each transition.
    row.GroupAddr = 0xF0;
    row.SerialAddr = 10;
    row.CurrentValue = f.value;
    row.CurrentValueValid = f.valid;
    row.DriveValue = f.drive;
    row.DriveValueKnown = f.drive_known;
    row.ReadFailed = f.failed;
    row.Origin = f.origin;
    row.SavedValue = f.saved;
    row.SavedValueKnown = f.saved_known;
    return row;
}

// The inverse of row_with(). The values are matched to Fields by position, so both must keep the
// same order.
Fields fields_of(const ZOLT_code& row)
{
    return {row.CurrentValue, row.CurrentValueValid, row.DriveValue, row.DriveValueKnown,
            row.ReadFailed,   row.Origin,            row.SavedValue, row.SavedValueKnown};
}

using enum ValueOrigin;
constexpr bool T = true;
constexpr bool F = false;

// A row in which every field holds something: a value 5 read from the drive, which was seen
// holding 7, a failed read, and a Save of 9.
constexpr Fields kHeld {5, T, 7, T, T, Drive, 9, T};

// std::function takes a transition that needs only the row as it is, and a lambda where a value
// has to be passed as well.
struct TransitionCase {
    const char* name;
    Fields before;
    std::function<void(ZOLT_code&)> transition;
    Fields after;
};

// Differs from the row it is restored to in every field but the failed flag. That flag must still
// come out true, since an unproven read counts as failed.
const row_values::Before kEarlier {3, F, 2, F, F, Unknown};

// The new value 40 differs from the 5, 7 and 9 already held, so it shows which fields it reached.
// A settled download gives origin Drive only if the read succeeded and both values agree;
// otherwise the origin is Unknown, and a row without a value is left alone. Both cleared and reset
// drop the value, but only reset also forgets that the drive's value is known. A new connection
// turns origin Drive into Unknown, while Typed stays.
const TransitionCase kCases[] = {
    {"read_from_drive", kHeld, [](ZOLT_code& r) { row_values::read_from_drive(r, 40); }, {40, T, 40, T, F, Drive, 9, T}},
    {"read_failed", {5, T, 7, T, F, Typed, 9, T}, row_values::read_failed, {5, T, 7, T, T, Typed, 9, T}},
    {"read_unproven", {40, T, 40, T, F, Drive, 9, T},
     [](ZOLT_code& r) { row_values::read_unproven(r, kEarlier); }, {3, F, 2, F, T, Unknown, 9, T}},
    {"download_settled, the drive holds it", {40, T, 40, T, F, Typed, 9, T}, row_values::download_settled,
     {40, T, 40, T, F, Drive, 9, T}},
    {"download_settled, the drive holds another", {5, T, 7, T, F, File, 9, T}, row_values::download_settled,
     {5, T, 7, T, F, Unknown, 9, T}},
    {"download_settled, its read failed", {7, T, 7, T, T, Drive, 9, T}, row_values::download_settled,
     {7, T, 7, T, T, Unknown, 9, T}},
    {"download_settled, no value", {5, F, 5, T, F, Typed, 9, T}, row_values::download_settled,
     {5, F, 5, T, F, Typed, 9, T}},
    {"typed", kHeld, [](ZOLT_code& r) { row_values::typed(r, 40); }, {40, T, 7, T, F, Typed, 9, T}},
    {"loaded_from_file", kHeld, [](ZOLT_code& r) { row_values::loaded_from_file(r, 40); }, {40, T, 7, T, F, File, 9, T}},
    {"taken_from_comparison", kHeld, [](ZOLT_code& r) { row_values::taken_from_comparison(r, 40); },
     {40, T, 7, T, F, File, 9, T}},
    {"cleared", kHeld, row_values::cleared, {0, F, 7, T, F, Unknown, 9, T}},
    {"reset", kHeld, row_values::reset, {0, F, 7, F, F, Unknown, 9, T}},
    {"fresh", kHeld, row_values::fresh, {0, F, 0, F, F, Unknown, 0, F}},
    {"connection_changed, read from the drive", kHeld, row_values::connection_changed, {5, T, 7, F, F, Unknown, 9, T}},
    {"connection_changed, typed", {5, T, 7, T, T, Typed, 9, T}, row_values::connection_changed,
     {5, T, 7, F, F, Typed, 9, T}},
    {"drive_seen_holding", kHeld, [](ZOLT_code& r) { row_values::drive_seen_holding(r, 40); }, {5, T, 40, T, T, Drive, 9, T}},
    {"drive_value_unknown", kHeld, row_values::drive_value_unknown, {5, T, 7, F, T, Drive, 9, T}},
    {"saved", {5, T, 7, T, F, File, 0, F}, [](ZOLT_code& r) { row_values::saved(r, 5); }, {5, T, 7, T, F, File, 5, T}},
};

TEST(RowValues, EachTransitionSetsEveryField)
{
    for (const TransitionCase& c : kCases) {
        // Each case starts from a row of its own, so the order of the table does not matter.
        ZOLT_code row = row_with(c.before);
        c.transition(row);
        EXPECT_EQ(fields_of(row), c.after) << c.name;
        EXPECT_EQ(row.GroupAddr, 0xF0) << c.name;  // the row's catalogue fields stay
        EXPECT_EQ(row.SerialAddr, 10) << c.name;
    }
}

// Runs the real sequence of a download, where the table uses a hand-made earlier state.
TEST(RowValues, BeforeDownloadGivesBackWhatAnUnprovenReadTakes)
{
    ZOLT_code row = row_with({5, T, 7, F, F, File, 9, T});
    // Has to be taken before the read, which overwrites the value, the drive value and the origin.
    const row_values::Before before = row_values::before_download(row);
    row_values::read_from_drive(row, 40);
    row_values::read_unproven(row, before);
    // The 40 is gone from both value and drive, and the origin is File again. The failed flag is
    // the one trace that the read leaves.
    EXPECT_EQ(fields_of(row), (Fields {5, T, 7, F, T, File, 9, T}));
}

TEST(RowValues, WithValueIsACopyThatLeavesTheRowAlone)
{
    const ZOLT_code row = row_with({5, F, 7, T, T, Drive, 9, T});
    const ZOLT_code copy = row_values::with_value(row, 40);
    // The copy takes the new value and becomes valid, but keeps its origin Drive and its failed
    // flag: unlike typed(), this is no change of state.
    EXPECT_EQ(fields_of(copy), (Fields {40, T, 7, T, T, Drive, 9, T}));
    EXPECT_EQ(fields_of(row), (Fields {5, F, 7, T, T, Drive, 9, T}));
}

} // namespace row_values_table
