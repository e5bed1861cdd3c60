// The reports that show the office's own windows, from the main window:
// the office runs on the test's X server and a simulated operator answers
// its preview and file picker. The window hides meanwhile and comes back.
#include <thread>

#include "tests/app/MainWindowFixture.h"
#include "tests/report/OfficePreview.h"
#include "tests/report/Operator.h"

namespace {

using namespace kvtest;

// The office's call limit in this program, and an operator who takes
// longer than that to answer the office's own windows: waiting for the
// operator is not an office that stopped answering.
constexpr const char* CALL_LIMIT_MS = "10000";
void OperatorThinks() { std::this_thread::sleep_for(std::chrono::milliseconds(12000)); }

class MainWindowDesktop : public MainWindow {
protected:
    // Runs a report command and waits for its end while the operator
    // answers in the office; true when the window was hidden meanwhile.
    template <typename Operator>
    bool Report(int command, Operator answer)
    {
        bool hidden = false;
        std::thread operatorThread(answer);
        Click(command);
        EXPECT_TRUE(dialog->Busy());
        EXPECT_TRUE(Until([&] {
            hidden = hidden || dialog->isHidden();
            return !dialog->Busy();
        }));
        operatorThread.join();
        return hidden;
    }
};

TEST_F(MainWindowDesktop, ExportAndPreviewGoThroughTheOfficesWindows)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    Load();
    const QRect where = dialog->geometry();

    // Export: the question (Yes), the office's file picker with a typed name.
    const fs::path saved = folder / "exported.xls";
    fs::remove(saved);
    EXPECT_TRUE(Report(IDC_EXPORT, [&] {
        const std::string picker = COperator::WaitForWindow("Save");
        ASSERT_FALSE(picker.empty()) << "no file picker";
        OperatorThinks();
        COperator::Keys(picker, "ctrl+a");
        COperator::Type(picker, saved.string());
        COperator::Answer(picker, "Save", "Return");
    }));
    EXPECT_TRUE(fs::exists(saved)) << "the report was not saved";
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the question and nothing else";
    EXPECT_EQ(boxes.boxes[0].type & platform::MB_TYPEMASK, platform::MB_YESNO);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->geometry(), where) << "back where it was";
    EXPECT_EQ(dialog->focusWidget(), Control(IDC_EXPORT));

    // Preview: the operator closes the office's preview.
    boxes.boxes.clear();
    EXPECT_TRUE(Report(IDC_PREVIEW, [] {
        for (int i = 0; i < 600 && !PreviewShown(); ++i)
            usleep(100 * 1000);
        OperatorThinks();
        COperator::Keys(COperator::WaitForWindow("Tornaview_1_1"), "Escape");
    }));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->geometry(), where);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("KV_OFFICE_CALL_LIMIT_MS", CALL_LIMIT_MS, 1);
    return RunMainWindowTests(argc, argv, true);
}
