#pragma once
// A dialog as the system builds it: children at absolute positions (no Qt
// layouts), each found by its control identifier, which is also its object
// name and, for screen readers, its accessible description. The dialog is a
// window handle: jobs send and post it messages, handled by WindowProc on
// the GUI thread. The services the system calls on are in Dialog.h.
#include <QDialog>
#include <QFont>
#include <QHash>

#include <initializer_list>

#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace platform {

// The kinds of control a dialog template holds.
enum class ControlKind {
    Static,       // a text label
    Picture,      // a picture control (QtPictureFrame), also for bitmaps
    GroupBox,     // a frame around other controls
    Edit,         // a single-line edit
    PushButton,   // replaced by a bitmap button when attached
    RadioButton,  // an option button
    CheckBox,
    ProgressBar,
};

class QtDialog : public QDialog, public IWindow {
    Q_OBJECT
public:
    explicit QtDialog(QWidget* parent = nullptr);
    ~QtDialog() override;

    // Adds a child at a rectangle in pixels (client coordinates). Returns
    // the widget, owned by the dialog.
    QWidget* AddControl(ControlKind kind, int id, const QString& text, const QRect& pixels);
    // The same with a template rectangle in dialog units.
    QWidget* AddTemplateControl(ControlKind kind, int id, const QString& text, const QRect& dialogUnits);
    // The child with that id, or null.
    QWidget* Control(int id) const;
    // Registers a widget made elsewhere as the child with that id.
    void AdoptControl(int id, QWidget* widget);
    // Makes the listed option buttons one group: checking one by the mouse
    // or the keyboard clears the others.
    void GroupOptions(std::initializer_list<int> ids);

    // IWindow: SendMessage waits for WindowProc on the GUI thread (the GUI
    // keeps processing events meanwhile); PostMessage queues it.
    std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // The font of the dialog templates ("ＭＳ Ｐゴシック" 9 points) on this
    // system: a Japanese-capable installed family at 9 points.
    static QFont TemplateFont();

    // Starts or restarts a timer with the system's id (Dialog.h).
    void StartTimer(int id, int milliseconds);
    void StopTimer(int id);

protected:
    // The window procedure of the messages sent or posted to the dialog.
    virtual std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // A timer started with StartTimer has elapsed.
    virtual void OnTimer(int id);

    void timerEvent(QTimerEvent* event) override;

private:
    QHash<int, QWidget*> controls_;
    QHash<int, int> timers_;  // system id -> Qt timer id
};

// Qt conversions of the platform's values.
QRect ToQRect(const Rect& rect);
Rect FromQRect(const QRect& rect);
QColor ToQColor(COLORREF colour);
QFont ToQFont(const Font& font);

} // namespace platform
