#pragma once
// What the dialog tests share: the language texts as the language workbook's
// source has them, running a modal dialog while a test plays the operator,
// and waiting for a timer tick.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/system/Folders.h"
#include "common/LanguageTexts.h"

namespace dialogtest {

// Language text n is the row keyed n + 1 of language.tsv, column language + 1.
inline LanguageTexts SourceTexts(int language)
{
    LanguageTexts texts;
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/resources/workbooks/language.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() <= std::size_t(language + 1) || cells[0].empty() || !std::isdigit(cells[0][0]))
            continue;
        texts.Set(std::stoi(cells[0]) - 1, QString::fromStdString(cells[std::size_t(language + 1)]).trimmed().toStdWString());
    }
    return texts;
}

// Polls until done() holds, at most timeoutMs; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done())
            return true;
        QTest::qWait(20);
    }
    return done();
}

// Plays the operator on the modal dialog of type Dialog that the caller
// opens next with exec(): the action runs once it is shown and active. A
// dialog the action leaves open is cancelled, so a test never hangs.
template <typename Dialog>
void WhenOpen(std::function<void(Dialog&)> action)
{
    QTimer::singleShot(0, [action] {
        Dialog* dialog = nullptr;
        WaitUntil([&] { return (dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) != nullptr; });
        if (!dialog) {
            ADD_FAILURE() << "the dialog did not open";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        action(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog->reject();
        }
    });
}

// Saves a picture of the widget beside the test's build output, for a
// person to look at.
inline void SavePicture(QWidget& widget, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(KV_BINARY_DIR) / "test-output" / "dialogs";
    std::filesystem::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

} // namespace dialogtest
