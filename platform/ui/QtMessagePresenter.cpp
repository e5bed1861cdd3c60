/*
 * Shows a modal message box on the GUI thread for MessageBox-style type flags, turning the icon
 * and button bits into QMessageBox settings and the pressed button back into an ID result. Show
 * blocks the calling thread until the box closes.
 */
#include "platform/ui/QtMessagePresenter.h"

#include <QMessageBox>
#include <QWidget>

#include "platform/ui/QtGuiThread.h"

namespace platform {

int QtMessagePresenter::Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type)
{
    // Written inside the lambda and read only after CallOnGuiThread returns, once the box has
    // closed.
    int answer = IDOK;
    CallOnGuiThread([&] {
        // dynamic_cast yields null for a null owner or one that is not a QWidget, leaving the box
        // without a parent.
        QMessageBox box(dynamic_cast<QWidget*>(owner));
        box.setWindowTitle(QString::fromStdWString(caption));
        box.setText(QString::fromStdWString(text));
        switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        // Any button type not listed gets a lone Ok button.
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        }
        // Ok and any other result come back as IDOK.
        switch (box.exec()) {
        case QMessageBox::Cancel:
            answer = IDCANCEL;
            break;
        case QMessageBox::Yes:
            answer = IDYES;
            break;
        case QMessageBox::No:
            answer = IDNO;
            break;
        default:
            answer = IDOK;
            break;
        }
    });
    return answer;
}

} // namespace platform
