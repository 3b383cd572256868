// The parameter page's questions before it writes to the drive, replaces a file or replaces typed
// values, on real widgets (offscreen) against the drive simulator: what each says, and that Enter
// and Escape take the safe answer.
#include "test_catalogue.h"
#include "message_box_catcher.h"
#include "page_fixture.h"
#include "simulated_drive.h"
#include "test_files.h"

#include "base/shared_state.h"
#include "editor/gui_setValue.h"
#include "link/poller_display.h"
#include "params/gui_list.h"
#include "params/gui_transfer_progress.h"
#include "params/list_rows.h"
#include "params/param_file.h"
#include "ui/gui_control.h"
#include "app/gui_window_display.h"
#include "params/session.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Every parameter of the test catalogue holding a value, as a file of its model names them.
const QByteArray kWholeFixtureFile = "model=FIXTURE\r\n0xF001=1\r\n0xF002=1\r\n0xF00A=5000\r\n0xF00C=5000\r\n"
                                     "0xF00F=50\r\n0xF010=0\r\n0x1F00=0\r\n0x1F01=0\r\n0xA500=100\r\n0xF705=0\r\n"
                                     "0xF706=0\r\n";

// Counts parameters holding a value in whichever catalogue is active. Header rows do not count.
size_t values_in_list()
{
    size_t n = 0;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        n += !row.FirstMenu && row.CurrentValueValid;
    return n;
}

// Types a value into a row through the value editor, as the user does.
void type_value(uint16_t group, uint16_t serial, const char* text)
{
    // The row has to exist, since a missing one gives -1 and no usable index. The same index
    // serves the rows and tempData, which run in parallel.
    const auto index = size_t(row_index(group, serial));
    // Opens the editor on the row first; the text and the OK click below then apply to that row.
    // set_row_value skips this path, so tests of the questions about typed values have to come
    // through here.
    SetValue(ZOLT_data_main.ZOLT_code[index], tempData[index]);
    edit_text->setText(text);
    btn_OK->click();
}

// Starts each test with the fixture catalogue and both check boxes off, as these widgets are
// shared by the whole program and keep their state between tests. The drive is started by the
// tests that need one.
class Guards : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_page_to_fixture();
        chk->setChecked(false);
        list_page_tools().chk_ChangedOnly->setChecked(false);
    }
    void TearDown() override
    {
        chk->setChecked(false);
        list_page_tools().chk_ChangedOnly->setChecked(false);
        std::lock_guard lock(shared_state_lock());
        // Runs before the members are destroyed, so the shared client is dropped while the
        // simulated drive still exists. The lock is held because the client is shared state.
        client.reset();
    }

public:  // the question cases below reach the page through these
    void start_drive()
    {
        // The simulator serves the catalogue that is active at this moment, so the wanted model
        // has to be activated before this call.
        drive.emplace(serving_active_catalogue());
        ASSERT_TRUE(drive->ok());
        drive->install_as_client();
    }
    QString path(const char* name) const { return dir.filePath(name); }

    MessageBoxCatcher boxes;
    // Empty until start_drive, so cases about files alone run without a drive.
    std::optional<SimulatedDrive> drive;
    QTemporaryDir dir;
};

// One question, reached as a user reaches it, and what must still hold after its safe answer.
struct SafeAnswerCase {
    // Forms the test's name together with the key, so it may hold just letters and digits.
    const char* name;
    // Gets the fixture as an argument because the table is built before any test object exists.
    std::function<void(Guards&)> ask;          // brings the page to the question and asks it
    std::function<void(Guards&)> check_kept;   // nothing was written or replaced
};

// Each case runs once per key, with the page, the box catcher and the drive inherited from Guards.
class SafeAnswer : public Guards, public ::testing::WithParamInterface<std::tuple<SafeAnswerCase, Qt::Key>> {};

TEST_P(SafeAnswer, EnterAndEscapeTakeTheSafeAnswer)
{
    const auto& [question, key] = GetParam();
    // Set before asking, because the question is answered while ask is still running.
    boxes.answer_with_key(key);
    question.ask(*this);
    // Exactly one box: none would mean that the page acted without asking, and a second one that
    // the answer led on to something else.
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.shown().join("|").toStdString();
    question.check_kept(*this);
}

// Each entry sets up the state that makes its question necessary, triggers the action last, and
// then checks what the action would have changed. Requests and boxes from the setup are cleared,
// so that what is left belongs to the question alone.
const SafeAnswerCase kQuestions[] = {
    {"UpLoad",
     [](Guards& g) {
         g.start_drive();
         set_row_value(0xF0, 0x0A, 5500);
         // Forgets requests made so far, so that an empty log afterwards proves that the upload
         // sent nothing.
         g.drive->sim().clear_request_log();
         Gui_list_upload(process_session(), chk);
     },
     [](Guards& g) { EXPECT_TRUE(g.drive->sim().request_log().empty()); }},
    {"ChangedOnlyUpLoad",
     [](Guards& g) {
         g.start_drive();
         // Reads the drive's values first, so that there is something to tell changed rows by.
         Gui_list_download(process_session());
         set_row_value(0xF0, 0x0A, 5500);
         // One row is made to look as if the drive's value was not known, beside the row that
         // really differs.
         row_at(0xF0, 0x0F).DriveValueKnown = false;
         list_page_tools().chk_ChangedOnly->setChecked(true);
         // The DownLoad above filled the log, which has to be empty for the check.
         g.drive->sim().clear_request_log();
         Gui_list_upload(process_session(), chk);
     },
     [](Guards& g) { EXPECT_TRUE(g.drive->sim().request_log().empty()); }},
    {"SaveOverAFileWithMoreValues",
     [](Guards& g) {
         write_file(g.path("set.txt"), kWholeFixtureFile);
         // One value in the list against eleven in the file, which makes the save a loss.
         set_row_value(0xF0, 0x0A, 5500);
         Gui_list_save_file(process_session(), g.path("set.txt"));
     },
     [](Guards& g) {
         EXPECT_EQ(read_file(g.path("set.txt")), kWholeFixtureFile);
         // The safe answer must not leave a backup copy either, as nothing was replaced.
         EXPECT_FALSE(QFile::exists(g.path("set.txt.bak")));
     }},
    {"SaveAfterADownLoadThatReadNothing",
     [](Guards& g) {
         // A good backup loaded, then a DownLoad from a drive that answers nothing.
         write_file(g.path("set.txt"), kWholeFixtureFile);
         // Fills the list with all eleven values, so the list is complete before the drive fails
         // to answer.
         ASSERT_TRUE(Gui_list_open_file(process_session(), g.path("set.txt"), edit_FilePath));
         ASSERT_TRUE(Gui_list_save_file(process_session(), g.path("set.txt")));
         g.start_drive();
         // Short waits: five requests without an answer stop the DownLoad.
         using std::chrono::milliseconds;
         ASSERT_TRUE(g.drive->reconnect(LinkTimeouts {milliseconds(30), milliseconds(30), milliseconds(30)}));
         // Installed again after the reconnect, so the page works over the link with the short
         // waits.
         g.drive->install_as_client();
         std::vector<uint16_t> all;
         for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
             all.push_back(parameter_address(row));
         // Silent for the address of every row, so no read of the DownLoad can succeed.
         g.drive->sim().set_silent_for(all);
         Gui_list_download(process_session());  // its report box
         // The DownLoad's own report must not be counted: the test expects one box, and that has
         // to be the question of the save.
         g.boxes.clear();
         Gui_list_save_file(process_session(), g.path("set.txt"));
     },
     [](Guards& g) { EXPECT_EQ(read_file(g.path("set.txt")), kWholeFixtureFile); }},
    {"OpenFileOfAnotherModel",
     [](Guards& g) {
         write_file(g.path("delma.txt"), "model=DELMA\r\n0xF00A=6000\r\n");
         // The list is empty here, so the question comes from the model name and not from values
         // that would be replaced.
         Gui_list_open_file(process_session(), g.path("delma.txt"), edit_FilePath);
     },
     [](Guards&) { EXPECT_EQ(values_in_list(), 0u); }},
    {"DownLoadOverTypedValues",
     [](Guards& g) {
         g.start_drive();
         // "55.00" at a step of 0.01 is 5500 counts, the value the check looks for.
         type_value(0xF0, 0x0A, "55.00");
         g.drive->sim().clear_request_log();
         Gui_list_download(process_session());
     },
     [](Guards& g) {
         EXPECT_TRUE(g.drive->sim().request_log().empty());
         EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 5500);
     }},
    {"OpenFileOverTypedValues",
     [](Guards& g) {
         // The file loaded next also holds 0xF00A, with 5000, so opening it would replace the
         // typed 5500.
         type_value(0xF0, 0x0A, "55.00");
         write_file(g.path("set.txt"), kWholeFixtureFile);
         Gui_list_open_file(process_session(), g.path("set.txt"), edit_FilePath);
     },
     [](Guards&) {
         EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 5500);
         // One value, the typed one: nothing from the file was merged in beside it.
         EXPECT_EQ(values_in_list(), 1u);
     }},
    {"Reset",
     [](Guards&) {
         set_row_value(0xF0, 0x0A, 5500);
         Gui_list_reset(process_session());
     },
     [](Guards&) { EXPECT_TRUE(row_at(0xF0, 0x0A).CurrentValueValid); }},
};

// Eight questions with two keys give sixteen tests, named like "UpLoadEnter" and "ResetEscape".
INSTANTIATE_TEST_SUITE_P(
    EveryQuestion, SafeAnswer,
    ::testing::Combine(::testing::ValuesIn(kQuestions), ::testing::Values(Qt::Key_Return, Qt::Key_Escape)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Qt::Key_Return ? "Enter" : "Escape");
    });

TEST_F(Guards, UpLoadNamesTheValuesTheDriveTheMemoryAndTheRunState)
{
    start_drive();
    set_row_value(0xF0, 0x0A, 5500);
    set_row_value(0xF0, 0x0F, 50);
    // Checked means that the first upload goes to the EEPROM. It is unchecked before the second
    // one, which then names the RAM.
    chk->setChecked(true);
    // The lamps as the poller leaves them through the window's display: answering, running.
    QLabel run, com;
    // The page reads the lamps through these global pointers, which now point to labels living in
    // this function.
    img_RUN = &run;
    img_COM = &com;
    WindowDisplay lamps(&run);
    lamps.set_lamp(Lamp::COM, true);
    lamps.set_lamp(Lamp::RUN, true);
    // Lets the queued lamp changes reach the labels before the question is put together from them.
    QCoreApplication::processEvents();

    boxes.answer_with(QMessageBox::Yes);
    // Starts the count of requests from zero for the two uploads together.
    drive->sim().clear_request_log();
    Gui_list_upload(process_session(), chk);
    lamps.set_lamp(Lamp::COM, false);  // the drive no longer answers the status poll
    QCoreApplication::processEvents();
    chk->setChecked(false);
    Gui_list_upload(process_session(), chk);
    // Cleared before the first ASSERT below, which may leave the function early. The labels go
    // away on return and the pointers must not outlive them.
    img_RUN = nullptr;
    img_COM = nullptr;

    ASSERT_EQ(boxes.shown().size(), 2) << boxes.shown().join("|").toStdString();
    const QString port = QString::fromStdString(drive->sim().device_path());
    EXPECT_TRUE(boxes.shown()[0].startsWith(
        "UpLoad: Write 2 values to the drive at " + port + ", slave 1 (FIXTURE), into its EEPROM (kept over a power cycle)?"))
        << boxes.shown()[0].toStdString();
    EXPECT_TRUE(boxes.shown()[0].contains("The drive reports RUNNING")) << boxes.shown()[0].toStdString();
    EXPECT_TRUE(boxes.shown()[1].contains("into its RAM (lost at power-off)?")) << boxes.shown()[1].toStdString();
    EXPECT_TRUE(boxes.shown()[1].contains("whether its motor runs is not known")) << boxes.shown()[1].toStdString();
    // Two values in each of two uploads give four requests, so the questions themselves cost no
    // extra request to the drive.
    EXPECT_EQ(drive->sim().request_log().size(), 4u);  // "Write 2 values", twice
    EXPECT_EQ(drive->sim().reg(0xF00A), 5500);
}

// The finding: a cancelled DownLoad on a fresh list saved what it had read without a word.
TEST_F(Guards, SaveAfterACancelledDownLoadOnAFreshListAsks)
{
    start_drive();
    // Slows each reply so that a DownLoad of eleven parameters lasts long enough for the 5 ms
    // timer to step in halfway.
    drive->sim().set_reply_delay(std::chrono::milliseconds(20));
    QTimer poll;
    // Fires while Gui_list_download is still running. It waits for the transfer dialog and three
    // logged requests, cancels once and then stops itself.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (active_transfer_dialog() && drive->sim().request_log().size() >= 3) {
            cancel_active_transfer();
            poll.stop();
        }
    });
    poll.start(5);
    Gui_list_download(process_session());
    const size_t read = values_in_list();
    // The list has to be partly filled. With nothing read or everything read, the question below
    // would be about another situation.
    ASSERT_GE(read, 3u);
    ASSERT_LT(read, kTestParameterRows);

    boxes.answer_with_key(Qt::Key_Return);
    EXPECT_FALSE(Gui_list_save_file(process_session(), path("part.txt")));
    ASSERT_EQ(boxes.shown().size(), 1);
    // With 4 values read, for example, the box has to say that 7 of the 11 parameters hold no
    // value.
    const size_t missing = kTestParameterRows - read;
    EXPECT_TRUE(boxes.shown()[0].startsWith(QString("Save: The last DownLoad did not read every parameter (it was "
                                                    "stopped or cancelled, or reads failed): %1 of the 11 parameters "
                                                    "hold no value").arg(missing)))
        << boxes.shown()[0].toStdString();
    EXPECT_FALSE(QFile::exists(path("part.txt")));

    // Ends the answering by key, so that the button set next is used. The same pair appears
    // wherever a test goes from the safe answer to Yes.
    boxes.answer_with_key(Qt::Key_unknown);
    boxes.answer_with(QMessageBox::Yes);  // "Save all N values"
    ASSERT_TRUE(Gui_list_save_file(process_session(), path("part.txt")));
    // The file holds exactly what was read. Parameters without a value are left out and not
    // written as 0.
    EXPECT_EQ(read_param_entries(read_file(path("part.txt")).toStdString()).values.size(), read);
}

// Replacing a file with fewer values asks, naming both counts; the file replaced is kept as
// NAME.bak, one generation.
TEST_F(Guards, SaveOverMoreValuesAsksAndKeepsTheReplacedFileBeside)
{
    write_file(path("set.txt"), kWholeFixtureFile);
    // Two values against the file's eleven give the "9 fewer" in the question.
    set_row_value(0xF0, 0x0A, 5500);
    set_row_value(0xF0, 0x0C, 4000);
    boxes.answer_with(QMessageBox::Yes);
    ASSERT_TRUE(Gui_list_save_file(process_session(), path("set.txt")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].startsWith("Save: " + path("set.txt") +
                                            " holds 11 values. Saving now replaces it with 2 values (9 fewer)."))
        << boxes.shown()[0].toStdString();
    EXPECT_TRUE(boxes.shown()[0].contains("kept as set.txt.bak")) << boxes.shown()[0].toStdString();
    EXPECT_EQ(read_file(path("set.txt.bak")), kWholeFixtureFile);
    // The saved text has the model line and then the rows holding a value, in catalogue order.
    EXPECT_EQ(read_file(path("set.txt")), "model=FIXTURE\r\n0xF00A=5500\r\n0xF00C=4000\r\n");

    // More values replace without a question; the copy is the file just replaced.
    boxes.clear();
    // Three values now against two in the file, so nothing is lost and no question is due. The
    // backup is still renewed, which drops the copy of the eleven values.
    set_row_value(0xF0, 0x0F, 50);
    ASSERT_TRUE(Gui_list_save_file(process_session(), path("set.txt")));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();
    EXPECT_EQ(read_file(path("set.txt.bak")), "model=FIXTURE\r\n0xF00A=5500\r\n0xF00C=4000\r\n");

    // An empty list over a file: asked, and the question says the file would keep no value.
    boxes.answer_with(QMessageBox::Yes);
    Gui_list_reset(process_session());
    // Removes the box of the Reset, so that the count below is of the save alone.
    boxes.clear();
    boxes.answer_with_key(Qt::Key_Return);
    EXPECT_FALSE(Gui_list_save_file(process_session(), path("set.txt")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].contains("with 0 values (3 fewer). The list holds no value"))
        << boxes.shown()[0].toStdString();
    // The file still has its three values, so the refused save did not touch it.
    EXPECT_EQ(read_param_entries(read_file(path("set.txt")).toStdString()).values.size(), 3u);
}

// A file's model line against the active model: which files ask, and what Load does.
struct ModelLineCase {
    const char* name;
    // Put in front of the value lines as it stands, so it carries its own line end. Empty gives a
    // file without a model line.
    QByteArray first_line;
    const char* question;  // what the question says; empty: no question
};

void PrintTo(const ModelLineCase& c, std::ostream* os) { *os << c.name; }

class OpenFileModel : public Guards, public ::testing::WithParamInterface<ModelLineCase> {};

TEST_P(OpenFileModel, AnotherModelAsksAndLoadsOnlyWhenTold)
{
    // 0x4242 is no address in the fixture and the other two are, which gives the "2 of its 3
    // values" below.
    write_file(path("f.txt"), GetParam().first_line + "0xF00A=6000\r\n0xF00F=50\r\n0x4242=1\r\n");
    const bool asks = *GetParam().question != '\0';
    // Set for the cases without a question too. If one came up there, Enter would refuse it and
    // the value check would fail.
    boxes.answer_with_key(Qt::Key_Return);
    Gui_list_open_file(process_session(), path("f.txt"), edit_FilePath);
    if (!asks) {
        // Another box is allowed here, as the file has an entry with an unknown address. It just
        // must not be about the model.
        EXPECT_TRUE(boxes.shown().isEmpty() || !boxes.shown()[0].contains("model"))
            << boxes.shown().join("|").toStdString();
        EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);
        return;
    }
    // At least one box, with the model question first.
    ASSERT_GE(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].contains(GetParam().question)) << boxes.shown()[0].toStdString();
    EXPECT_TRUE(boxes.shown()[0].contains("2 of its 3 values have the address of a parameter of FIXTURE"))
        << boxes.shown()[0].toStdString();
    // Declining must leave the list untouched, even though two of the values would have matched.
    EXPECT_EQ(values_in_list(), 0u) << "Enter: not loaded";

    boxes.answer_with_key(Qt::Key_unknown);
    boxes.answer_with(QMessageBox::Yes);  // "Load it"
    Gui_list_open_file(process_session(), path("f.txt"), edit_FilePath);
    // After Yes the matching values are loaded although the model differs.
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFileModel,
    ::testing::Values(ModelLineCase {"sameModel", "model=FIXTURE\r\n", ""},
                      ModelLineCase {"noModelLine", "", ""},
                      ModelLineCase {"otherModel", "model=DELMA\r\n", "of the model DELMA, but the active model is FIXTURE"},
                      ModelLineCase {"olderTool", "model=ARVO\r\n", "Files saved by older tools always name ARVO"}),
    [](const auto& info) { return std::string(info.param.name); });

// The finding on the real catalogues: a DELMA backup opened in the EVRO list.
TEST_F(Guards, ADelmaBackupOpenedInTheEvroListAsksAndLoadsNothing)
{
    // DELMA is made active for its rows, and EVRO after that, since the question is about a file
    // that does not match the active model.
    ASSERT_TRUE(activate_real_model("DELMA"));
    std::set<uint16_t> delma;
    // Works on copies, so marking the values valid does not touch the active catalogue.
    std::vector<ZOLT_code> delma_rows(ZOLT_data_main.ZOLT_code.begin(), ZOLT_data_main.ZOLT_code.end());
    for (ZOLT_code& row : delma_rows) {
        // Gives each parameter a valid value, as the file text is to hold the whole model.
        row.CurrentValueValid = !row.FirstMenu;
        if (!row.FirstMenu)
            delma.insert(parameter_address(row));
    }
    write_file(path("delma.txt"), QByteArray::fromStdString(param_file_text(delma_rows, "DELMA")));
    ASSERT_TRUE(activate_real_model("EVRO"));
    // The active catalogue was replaced behind the page's back, so the page has to rebuild its
    // list before a file is opened.
    Gui_list_update();
    size_t in_evro = 0;
    // Counts the parameters of EVRO whose address DELMA has too. The expected number is worked out
    // from the catalogues and so follows changes in them.
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        in_evro += !row.FirstMenu && delma.contains(parameter_address(row));

    boxes.answer_with_key(Qt::Key_Return);
    Gui_list_open_file(process_session(), path("delma.txt"), edit_FilePath);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].contains(QString("of the model DELMA, but the active model is EVRO. %1 of its %2 values")
                                              .arg(in_evro)
                                              .arg(delma.size())))
        << boxes.shown()[0].toStdString();
    // Counted in EVRO, the active model: the shared addresses were not loaded either.
    EXPECT_EQ(values_in_list(), 0u);
}

// Typed values the editor holds: DownLoad and Open File ask before they replace them, and stop
// asking once a Save has written them.
TEST_F(Guards, TypedValuesAskBeforeDownLoadAndOpenFileUntilSaved)
{
    start_drive();
    // Differs from the typed 5500, so it shows afterwards whose value the row holds.
    drive->sim().set_reg(0xF00A, 6000);
    type_value(0xF0, 0x0A, "55.00");
    write_file(path("other.txt"), "model=FIXTURE\r\n0xF00F=50\r\n");
    Gui_list_open_file(process_session(), path("other.txt"), edit_FilePath);  // does not touch P0.10: no question
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();

    boxes.answer_with(QMessageBox::Yes);  // "DownLoad anyway"
    Gui_list_download(process_session());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0], "DownLoad: 1 value typed in the editor has not been saved or written to the drive. "
                                "DownLoad replaces it with the drive's values.");
    // The drive's 6000 has replaced the typed value, as Yes allowed.
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);

    type_value(0xF0, 0x0A, "57.00");
    ASSERT_TRUE(Gui_list_save_file(process_session(), path("saved.txt")));
    // Cleared after the save, so that the last check covers the DownLoad alone. The Yes set
    // earlier is still in force and a question would be answered without stopping the test, so the
    // empty list of boxes is what proves that none came.
    boxes.clear();
    Gui_list_download(process_session());
    EXPECT_TRUE(boxes.shown().isEmpty()) << "saved: nothing to lose " << boxes.shown().join("|").toStdString();
}

} // namespace
