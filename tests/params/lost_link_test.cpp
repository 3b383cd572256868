// What a DownLoad says when it stops because of the link rather than a row: a drive that never
// answered, and a connection that broke midway, over Modbus TCP and over a serial line.
#include "test_catalogue.h"
#include "simulated_drive.h"

#include "base/diag.h"
#include "link/modbus_connection.h"
#include "params/transfer_report.h"
#include "params/transfers.h"

#include <gtest/gtest.h>

TEST(LostLink, ADownLoadThatGotNoAnswerAtAllSaysTheDriveDidNotAnswer)
{
    activate_test_catalogue();
    SimulatedDrive drive(serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    drive.sim().set_silent(true);
    diag::Capture capture;
    const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, drive.connection().get(), 1);
    EXPECT_EQ(summary.stop_reason, "the drive did not answer");
    EXPECT_TRUE(capture.has_log("the drive did not answer"));
    const std::string text = transfer_summary_text("DownLoad", summary);
    EXPECT_NE(text.find("Stopped: the drive did not answer;"), std::string::npos) << text;
    EXPECT_EQ(text.find("stopped answering"), std::string::npos) << text;
}

class LostLinkMidway : public ::testing::TestWithParam<bool> {};

// The drive goes away after 150 requests: the stop names the line, not the row it stopped at.
TEST_P(LostLinkMidway, ADownLoadWhoseConnectionBrokeSaysTheConnectionWasLost)
{
    const bool tcp = GetParam();
    ASSERT_TRUE(activate_real_model("EVRO"));
    SimulatedDrive drive(tcp ? over_tcp(serving_active_catalogue()) : serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    const std::string line = drive.port_name();
    ModbusConnection& link = *drive.connection();

    TransferControl control;
    control.progress = [&](size_t done, size_t) {
        if (done == 150)
            drive.sim().stop();
    };
    diag::Capture capture;
    const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, &link, 1, control);
    EXPECT_EQ(summary.stop_reason, "the connection to " + line + " was lost");
    EXPECT_GT(summary.succeeded(), 0u);  // the chunks proven before the break are kept
    EXPECT_GT(summary.not_sent(), 300u);
    const std::string text = transfer_summary_text("DownLoad", summary);
    EXPECT_NE(text.find("Stopped: the connection to " + line + " was lost;"), std::string::npos) << text;
    EXPECT_EQ(capture.count_logs_containing("the connection to " + line + " was lost"), 2u)
        << "once by the link as it broke, once as the transfer's stop";
}

INSTANTIATE_TEST_SUITE_P(Transports, LostLinkMidway, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Serial"; });
