#pragma once
// The About box: the program's icon, the software part number, a one-line
// notice, and the date and time and the nine-character text of the last
// measurement loaded (both empty before the first load). It may be opened
// while a job runs; it only reads what it shows.
#include "app/dialogs/CSmallDialog.h"
#include "common/MeasurementRecord.h"
#include "settings/Settings.h"

// The notice under the part number. Its line keeps the template's width,
// so it stays short.
inline constexpr wchar_t ABOUT_NOTICE[] = L"\u00A9 2026 KV-150 Comm";
// The box's caption, kept in every language.
inline constexpr wchar_t ABOUT_CAPTION[] = L"KV-30/150 USB Comm.";

class CAboutDlg : public CSmallDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The About command of the main window: shows the box over parent.
    static void Show(QWidget* parent, const LanguageTexts& texts, const MeasurementRecord& record,
                     const Settings& settings);

    // Set before the box is shown.
    const MeasurementRecord* m_record = nullptr;
    const Settings* m_settings = nullptr;

    void LayoutPass() override;

protected:
    void OnInitDialog() override;
};
