// Where the rows' values came from: a DownLoad, a new connection, Save's choice of rows, and
// what a changed-only UpLoad then compares against.
#include "test_catalogue.h"

#include "params/param_file.h"
#include "params/row_values.h"
#include "params/transfer_plan.h"
#include "params/value_origin.h"

#include <gtest/gtest.h>

namespace {

void give(ZOLT_code& row, uint16_t value, ValueOrigin origin)
{
    row.CurrentValue = value;
    row.CurrentValueValid = true;
    row.Origin = origin;
}

void read_from_drive(ZOLT_code& row, uint16_t value)
{
    give(row, value, ValueOrigin::Drive);
    row.DriveValue = value;
    row.DriveValueKnown = true;
}

TEST(ValueOrigin, AfterADownLoadOnlyWhatTheDriveHoldsCountsAsRead)
{
    activate_test_catalogue();
    ZOLT_code& read = row_at(0xF0, 0x0A);
    ZOLT_code& not_reached = row_at(0xF0, 0x0F);   // from a file, never read
    ZOLT_code& failed = row_at(0xF0, 0x10);        // read failed, keeps its value
    ZOLT_code& confirmed = row_at(0xA5, 0x00);     // typed, then written and echoed
    ZOLT_code& empty = row_at(0x1F, 0x00);
    read_from_drive(read, 6000);
    give(not_reached, 50, ValueOrigin::File);
    give(failed, 7, ValueOrigin::File);
    failed.ReadFailed = true;
    give(confirmed, 900, ValueOrigin::Typed);
    confirmed.DriveValue = 900;
    confirmed.DriveValueKnown = true;

    settle_origins_after_download(ZOLT_data_main.ZOLT_code);
    EXPECT_EQ(read.Origin, ValueOrigin::Drive);
    EXPECT_EQ(confirmed.Origin, ValueOrigin::Drive);
    EXPECT_EQ(not_reached.Origin, ValueOrigin::Unknown);
    EXPECT_EQ(failed.Origin, ValueOrigin::Unknown);
    EXPECT_FALSE(not_read_from_drive(read));
    EXPECT_TRUE(not_read_from_drive(not_reached));
    EXPECT_TRUE(not_read_from_drive(failed));
    EXPECT_FALSE(not_read_from_drive(empty));  // no value: nothing to mistake
    EXPECT_EQ(count_rows_not_read(ZOLT_data_main.ZOLT_code), 2u);

    // "Save only what was read" leaves those two out and keeps the rest, values unchanged.
    const std::vector<ZOLT_code> kept = without_rows_not_read(ZOLT_data_main.ZOLT_code);
    const std::string text = param_file_text(kept, "FIXTURE");
    EXPECT_EQ(text, "model=FIXTURE\r\n0xF00A=6000\r\n0xA500=900\r\n");
    EXPECT_TRUE(not_reached.CurrentValueValid) << "the list itself keeps its values";
}

TEST(ValueOrigin, ANewConnectionForgetsTheDriveButKeepsTheValues)
{
    activate_test_catalogue();
    ZOLT_code& read = row_at(0xF0, 0x0A);
    ZOLT_code& typed = row_at(0xF0, 0x0F);
    ZOLT_code& failed = row_at(0xF0, 0x10);
    read_from_drive(read, 6000);
    give(typed, 55, ValueOrigin::Typed);
    typed.DriveValue = 50;
    typed.DriveValueKnown = true;
    read_from_drive(failed, 3);
    failed.ReadFailed = true;

    forget_drive_values(ZOLT_data_main.ZOLT_code);
    for (const ZOLT_code* row : {&read, &typed, &failed}) {
        EXPECT_TRUE(row->CurrentValueValid) << row->Name;
        EXPECT_FALSE(row->DriveValueKnown) << row->Name;
        EXPECT_FALSE(row->ReadFailed) << row->Name;
    }
    EXPECT_EQ(read.CurrentValue, 6000);
    EXPECT_EQ(read.Origin, ValueOrigin::Unknown);   // the previous drive's value: not this one's
    EXPECT_EQ(typed.Origin, ValueOrigin::Typed);    // the user's own value stays theirs
    EXPECT_TRUE(not_read_from_drive(read));
    EXPECT_FALSE(not_read_from_drive(typed));

    // A changed-only UpLoad now knows no drive value: nothing is "unchanged", all is asked about.
    const ChangedOnlyChoice choice = choose_changed_rows(ZOLT_data_main.ZOLT_code, false);
    EXPECT_EQ(choice.unchanged, 0u);
    EXPECT_EQ(choice.unknown, 3u);
    EXPECT_EQ(choice.write.size(), 3u);
}

TEST(ValueOrigin, EveryModelForgetsItsDrive)
{
    ZOLT_data* evro = find_model("EVRO");
    ASSERT_NE(evro, nullptr);
    ZOLT_code* parameter = nullptr;
    for (ZOLT_code& row : evro->ZOLT_code)
        if (!row.FirstMenu) {
            parameter = &row;
            break;
        }
    ASSERT_NE(parameter, nullptr);
    read_from_drive(*parameter, 1);
    forget_drive_values_of_every_model();
    EXPECT_FALSE(parameter->DriveValueKnown);
    EXPECT_EQ(parameter->Origin, ValueOrigin::Unknown);
    EXPECT_TRUE(parameter->CurrentValueValid);
    parameter->CurrentValueValid = false;
}

TEST(ValueOrigin, AFileGivesItsRowsTheOriginFile)
{
    activate_test_catalogue();
    read_from_drive(row_at(0xF0, 0x0A), 6000);
    const size_t loaded = apply_param_entries(ZOLT_data_main.ZOLT_code, parse_param_entries("0xF00A=5000\r\n"));
    EXPECT_EQ(loaded, 1u);
    EXPECT_EQ(row_at(0xF0, 0x0A).Origin, ValueOrigin::File);
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 5000);
}

// A file's value where this drive was seen to hold another is the file's: the list shows it as not
// read and "Save only what was read" leaves it out, but it alone does not make Save ask. Once the
// drive confirms it (an UpLoad), or holds the same, it is no longer told apart.
TEST(ValueOrigin, AFileValueOverAnotherDriveValueIsNotRead)
{
    activate_test_catalogue();
    ZOLT_code& other = row_at(0xF0, 0x0A);
    ZOLT_code& same = row_at(0xF0, 0x0F);
    ZOLT_code& never_read = row_at(0xA5, 0x00);
    read_from_drive(other, 6000);
    read_from_drive(same, 50);
    settle_origins_after_download(ZOLT_data_main.ZOLT_code);
    apply_param_entries(ZOLT_data_main.ZOLT_code, parse_param_entries("0xF00A=5000\r\n0xF00F=50\r\n0xA500=7\r\n"));

    EXPECT_TRUE(not_read_from_drive(other));
    EXPECT_FALSE(not_read_from_drive(same));
    EXPECT_FALSE(not_read_from_drive(never_read));  // no drive value to tell it from
    EXPECT_EQ(count_rows_not_read(ZOLT_data_main.ZOLT_code), 1u);
    EXPECT_EQ(count_rows_of_unknown_standing(ZOLT_data_main.ZOLT_code), 0u);
    EXPECT_EQ(param_file_text(without_rows_not_read(ZOLT_data_main.ZOLT_code), "FIXTURE"),
              "model=FIXTURE\r\n0xF00F=50\r\n0xA500=7\r\n");

    row_values::drive_seen_holding(other, 5000);  // an UpLoad wrote it
    EXPECT_FALSE(not_read_from_drive(other));
}

} // namespace
