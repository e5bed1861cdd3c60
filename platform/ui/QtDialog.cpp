/*
 * Implements QtDialog, a QDialog whose children are kept in controls_ by integer id, and the free
 * functions of Dialog.h that work on it. Each such function wraps its work in CallOnGuiThread, or
 * in OnGui when it returns a value. Find turns a dialog and id into a widget, mapping id 0 to the
 * dialog. Controls enter the table through AddControl or AttachControl, both ending in
 * AdoptControl, and leave it when destroyed. timers_ maps the caller's timer ids to Qt timer ids,
 * and timerEvent maps them back to OnTimer.
 */
#include "platform/ui/QtDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>

#include <cmath>

#include "platform/ui/QtGuiThread.h"
#include "platform/ui/QtPictureFrame.h"

namespace platform {

namespace {

// A call that reads something on the GUI thread and hands it back.
template <typename Result, typename Call>
Result OnGui(Call call)
{
    // result is captured by reference, which holds because CallOnGuiThread returns only once the
    // call has run. Result must be default-constructible.
    Result result{};
    CallOnGuiThread([&] { result = call(); });
    return result;
}

QWidget* Find(QtDialog* dialog, int id)
{
    if (!dialog)
        return nullptr;
    if (id == 0)
        return dialog;
    // Unknown ids and null dialogs give null, which each service turns into doing nothing.
    return dialog->Control(id);
}

QString ToQString(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

} // namespace

QRect ToQRect(const Rect& rect)
{
    // right and bottom are exclusive: Rect{10, 20, 110, 70} becomes QRect(10, 20, 100, 50).
    // FromQRect adds the size back instead of using QRect::right(), returning {10, 20, 110, 70}.
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

Rect FromQRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QColor ToQColor(COLORREF colour)
{
    // The low byte is red: 0x000000FF is pure red and 0x00FF0000 pure blue.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QFont ToQFont(const Font& font)
{
    QFont result;
    // With no families, Qt's default family stays.
    if (!font.families.empty()) {
        QStringList families;
        for (const std::wstring& family : font.families)
            families << ToQString(family);
        result.setFamilies(families);
    }
    // Qt has no font of no size; a control asked for one gets the smallest.
    result.setPixelSize(std::max(font.height, 1));
    // Clamped into 1 to 1000, so a zero or negative weight still gives a usable value.
    result.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    return result;
}

namespace {

Font FromQFont(const QFont& font)
{
    Font result;
    // A font with no family list reports its one family through family(), which then becomes the
    // only entry.
    for (const QString& family : font.families().isEmpty() ? QStringList{font.family()} : font.families())
        result.families.push_back(family.toStdWString());
    // A font sized in points, such as the template font, has no pixel size, so the size Qt
    // resolved for it is read instead.
    result.height = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    result.weight = font.weight();
    result.italic = font.italic();
    result.underline = font.underline();
    return result;
}

} // namespace

QtDialog::QtDialog(QWidget* parent) : QDialog(parent)
{
    setFont(TemplateFont());
    // The dialog carries "0" in the same way that AdoptControl gives each control its id, matching
    // id 0 in Find.
    setAccessibleDescription(QStringLiteral("0"));
}

QtDialog::~QtDialog()
{
    // The children outlive this part of the dialog (the widget base deletes
    // them later): they must not report their end to the table below.
    for (QWidget* widget : std::as_const(controls_))
        disconnect(widget, &QObject::destroyed, this, nullptr);
}

QFont QtDialog::TemplateFont()
{
    // "ＭＳ Ｐゴシック" is a proportional Japanese Gothic; the installed one
    // is Noto Sans CJK JP, with DejaVu Sans behind it for other scripts.
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("DejaVu Sans")});
    // Sized in points, so its pixel height, and with it DialogBaseUnits, follows the screen's DPI.
    font.setPointSize(9);
    return font;
}

QWidget* QtDialog::AddControl(ControlKind kind, int id, const QString& text, const QRect& pixels)
{
    QWidget* widget = nullptr;
    switch (kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(text, this);
        // Plain text, so a caption containing markup characters is shown as typed rather than as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        widget = label;
        break;
    }
    case ControlKind::Picture:
        widget = new QtPictureFrame(id, false, this);
        break;
    case ControlKind::GroupBox:
        widget = new QGroupBox(text, this);
        break;
    case ControlKind::Edit:
        widget = new QLineEdit(text, this);
        break;
    case ControlKind::PushButton:
        widget = new QPushButton(text, this);
        break;
    case ControlKind::RadioButton: {
        // Options are grouped by the dialog (GroupOptions), not by parent.
        auto* option = new QRadioButton(text, this);
        option->setAutoExclusive(false);
        widget = option;
        break;
    }
    case ControlKind::CheckBox:
        widget = new QCheckBox(text, this);
        break;
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        widget = bar;
        break;
    }
    }
    widget->setGeometry(pixels);
    AdoptControl(id, widget);
    // A child made after its parent is shown stays hidden until shown. Shown here, it also reads
    // as visible before the dialog is shown.
    widget->show();
    return widget;
}

QWidget* QtDialog::AddTemplateControl(ControlKind kind, int id, const QString& text, const QRect& dialogUnits)
{
    // Converted through Rect so the exclusive right and bottom survive both ways.
    return AddControl(kind, id, text, ToQRect(MapDialogRect(FromQRect(dialogUnits))));
}

QWidget* QtDialog::Control(int id) const
{
    // Null for an id never adopted or already destroyed.
    return controls_.value(id, nullptr);
}

void QtDialog::AdoptControl(int id, QWidget* widget)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    widget->setObjectName(QString::number(id));
    widget->setAccessibleDescription(QString::number(id));
    // insert replaces any widget already held under this id in the table; the replaced widget is
    // not deleted.
    controls_.insert(id, widget);
    // A child deleted by its owner is no longer found.
    connect(widget, &QObject::destroyed, this, [this, id, widget] {
        // Removed only if this widget still holds the id, so an older widget that dies after a
        // newer one took its id leaves the newer one in place.
        if (controls_.value(id) == widget)
            controls_.remove(id);
    });
}

void QtDialog::GroupOptions(std::initializer_list<int> ids)
{
    // Owned by the dialog. A QButtonGroup is exclusive by default, so checking one button unchecks
    // the rest. Ids that are missing or not buttons are skipped.
    auto* group = new QButtonGroup(this);
    for (int id : ids)
        if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) {
            group->addButton(button);
            // The group decides which one is checked; being exclusive is
            // also what makes a screen reader call it an option (radio
            // button) rather than a check box.
            button->setAutoExclusive(true);
        }
}

std::intptr_t QtDialog::SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // On the GUI thread a blocking queued call would wait on itself, so the call is made directly.
    if (IsGuiThread())
        return WindowProc(message, wParam, lParam);
    std::intptr_t result = 0;
    QMetaObject::invokeMethod(
        this, [&] { result = WindowProc(message, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

void QtDialog::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Captures by value, because the caller returns before the queued call runs on the dialog's
    // thread.
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { WindowProc(message, wParam, lParam); }, Qt::QueuedConnection);
}

std::intptr_t QtDialog::WindowProc(unsigned, std::uintptr_t, std::intptr_t)
{
    // This base answers 0 to every message.
    return 0;
}

void QtDialog::StartTimer(int id, int milliseconds)
{
    // Restarting an id replaces its timer rather than adding a second one.
    StopTimer(id);
    // A negative interval becomes 0.
    timers_.insert(id, startTimer(std::max(milliseconds, 0)));
}

void QtDialog::StopTimer(int id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    killTimer(it.value());
    timers_.erase(it);
}

void QtDialog::OnTimer(int) {}

void QtDialog::timerEvent(QTimerEvent* event)
{
    // timers_ is keyed by the caller's id, so the Qt id is found by scanning the values. A timer
    // not in the table goes to the base class.
    for (auto it = timers_.cbegin(); it != timers_.cend(); ++it) {
        if (it.value() == event->timerId()) {
            OnTimer(it.key());
            return;
        }
    }
    QDialog::timerEvent(event);
}

// Services of Dialog.h.

bool HasControl(QtDialog* dialog, int id)
{
    return OnGui<bool>([&] { return Find(dialog, id) != nullptr; });
}

Rect ControlRect(QtDialog* dialog, int id)
{
    return OnGui<Rect>([&] {
        QWidget* widget = Find(dialog, id);
        // The dialog is not its own child, so id 0 gives an empty rectangle; MoveControl likewise
        // ignores id 0.
        if (!widget || widget == dialog)
            return Rect{};
        return FromQRect(widget->geometry());
    });
}

void MoveControl(QtDialog* dialog, int id, const Rect& rect)
{
    CallOnGuiThread([&] {
        if (QWidget* widget = Find(dialog, id); widget && widget != dialog)
            widget->setGeometry(ToQRect(rect));
    });
}

void ShowControl(QtDialog* dialog, int id, bool show)
{
    CallOnGuiThread([&] {
        if (QWidget* widget = Find(dialog, id))
            widget->setVisible(show);
    });
}

bool IsControlVisible(QtDialog* dialog, int id)
{
    // Whether the control itself is shown, also in a dialog not yet shown.
    return OnGui<bool>([&] {
        QWidget* widget = Find(dialog, id);
        return widget && !widget->isHidden();
    });
}

void EnableControl(QtDialog* dialog, int id, bool enable)
{
    CallOnGuiThread([&] {
        if (QWidget* widget = Find(dialog, id))
            widget->setEnabled(enable);
    });
}

bool IsControlEnabled(QtDialog* dialog, int id)
{
    return OnGui<bool>([&] {
        QWidget* widget = Find(dialog, id);
        return widget && widget->isEnabled();
    });
}

void SetControlText(QtDialog* dialog, int id, const std::wstring& text)
{
    CallOnGuiThread([&] {
        QWidget* widget = Find(dialog, id);
        const QString value = ToQString(text);
        // Order matters: QAbstractButton covers push, option and check buttons. Widgets of no
        // listed kind, such as progress bars, keep the text as their window title, which
        // ControlText reads back the same way.
        if (widget == dialog)
            dialog->setWindowTitle(value);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(value);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(value);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(value);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(value);
        else if (widget)
            widget->setWindowTitle(value);
    });
}

std::wstring ControlText(QtDialog* dialog, int id)
{
    return OnGui<std::wstring>([&] {
        QWidget* widget = Find(dialog, id);
        if (!widget)
            return std::wstring();
        if (widget == dialog)
            return dialog->windowTitle().toStdWString();
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text().toStdWString();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text().toStdWString();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            return edit->text().toStdWString();
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            return group->title().toStdWString();
        return widget->windowTitle().toStdWString();
    });
}

void SetControlFont(QtDialog* dialog, int id, const Font& font, bool redraw)
{
    CallOnGuiThread([&] {
        if (QWidget* widget = Find(dialog, id)) {
            widget->setFont(ToQFont(font));
            // redraw only schedules a repaint with update, unlike Redraw.
            if (redraw)
                widget->update();
        }
    });
}

Font ControlFont(QtDialog* dialog, int id)
{
    return OnGui<Font>([&] {
        QWidget* widget = Find(dialog, id);
        return widget ? FromQFont(widget->font()) : Font{};
    });
}

void SetCheck(QtDialog* dialog, int id, int state)
{
    CallOnGuiThread([&] {
        if (auto* button = qobject_cast<QAbstractButton*>(Find(dialog, id))) {
            // Made checkable so any button can hold a state; every state except BST_CHECKED
            // unchecks it.
            button->setCheckable(true);
            button->setChecked(state == BST_CHECKED);
        }
    });
}

int GetCheck(QtDialog* dialog, int id)
{
    return OnGui<int>([&] {
        auto* button = qobject_cast<QAbstractButton*>(Find(dialog, id));
        // Widgets that are not buttons read as unchecked.
        return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    });
}

int ColourKindOf(QtDialog* dialog, int id)
{
    return OnGui<int>([&] {
        QWidget* widget = Find(dialog, id);
        if (!widget)
            return -1;
        if (widget == dialog)
            return CTLCOLOR_DLG;
        if (qobject_cast<QLineEdit*>(widget))
            return CTLCOLOR_EDIT;
        // Option buttons and check boxes ask as static controls do.
        if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget))
            return CTLCOLOR_STATIC;
        // Option buttons and check boxes derive from QAbstractButton too, which is why they are
        // tested first.
        if (qobject_cast<QAbstractButton*>(widget))
            return CTLCOLOR_BTN;
        // Labels, pictures, group boxes and progress bars all fall here.
        return CTLCOLOR_STATIC;
    });
}

void SetControlBackground(QtDialog* dialog, int id, COLORREF colour)
{
    CallOnGuiThread([&] {
        if (QWidget* widget = Find(dialog, id)) {
            QPalette palette = widget->palette();
            // Window paints labels and the dialog, and Base paints the field of an edit. Both are
            // set so one call serves every kind.
            palette.setColor(QPalette::Window, ToQColor(colour));
            palette.setColor(QPalette::Base, ToQColor(colour));
            widget->setPalette(palette);
            // Without this, a child widget does not fill its own background with the Window
            // colour.
            widget->setAutoFillBackground(true);
            widget->update();
        }
    });
}

void SetControlTextColour(QtDialog* dialog, int id, COLORREF colour)
{
    CallOnGuiThread([&] {
        if (QWidget* widget = Find(dialog, id)) {
            QPalette palette = widget->palette();
            // WindowText, Text and ButtonText cover labels, edits and buttons in turn.
            palette.setColor(QPalette::WindowText, ToQColor(colour));
            palette.setColor(QPalette::Text, ToQColor(colour));
            palette.setColor(QPalette::ButtonText, ToQColor(colour));
            widget->setPalette(palette);
            widget->update();
        }
    });
}

void SetDialogBackground(QtDialog* dialog, COLORREF colour)
{
    SetControlBackground(dialog, 0, colour);
}

void Redraw(QtDialog* dialog, int id)
{
    CallOnGuiThread([&] {
        // repaint paints at once, whereas update waits for the event loop.
        if (QWidget* widget = Find(dialog, id))
            widget->repaint();
    });
}

void AttachControl(QtDialog* dialog, int id, IBitmapButton* button)
{
    CallOnGuiThread([&] {
        auto* widget = dynamic_cast<QWidget*>(button);
        if (!dialog || !widget)
            return;
        QWidget* old = dialog->Control(id);
        // setParent hides the widget, so both branches below set its visibility again.
        widget->setParent(dialog);
        if (old && old != widget) {
            widget->setGeometry(old->geometry());
            widget->setEnabled(old->isEnabled());
            widget->setFont(old->font());
            if (auto* oldButton = qobject_cast<QAbstractButton*>(old))
                if (auto* newButton = qobject_cast<QAbstractButton*>(widget))
                    newButton->setText(oldButton->text());
            // The new widget is placed right after the old one in the focus chain, so deleting the
            // old one leaves the new one in its place.
            QWidget::setTabOrder(old, widget);
            widget->setVisible(!old->isHidden());
            // Its destroyed handler removes it from controls_ before AdoptControl registers the
            // new widget under the same id.
            delete old;
        } else {
            widget->show();
        }
        dialog->AdoptControl(id, widget);
    });
}

Rect WindowRect(QtDialog* dialog)
{
    // frameGeometry includes the window frame.
    return OnGui<Rect>([&] { return dialog ? FromQRect(dialog->frameGeometry()) : Rect{}; });
}

void MoveWindow(QtDialog* dialog, const Rect& outer)
{
    CallOnGuiThread([&] {
        if (!dialog)
            return;
        // The frame's share of the outer size; none before a window manager
        // has framed the window.
        const QRect frame = dialog->frameGeometry();
        const QRect client = dialog->geometry();
        const int extraWidth = frame.width() - client.width();
        const int extraHeight = frame.height() - client.height();
        dialog->move(outer.left, outer.top);
        // Example: a frame of 802×630 around a client of 800×600 leaves 2 and 30 for the frame, so
        // an outer rectangle 402 wide and 330 high gives a client of 400×300. The size never goes
        // below 1.
        dialog->resize(std::max(outer.Width() - extraWidth, 1), std::max(outer.Height() - extraHeight, 1));
    });
}

Rect ClientRect(QtDialog* dialog)
{
    return OnGui<Rect>([&] { return dialog ? FromQRect(dialog->rect()) : Rect{}; });
}

Rect ClientToScreen(QtDialog* dialog, const Rect& rect)
{
    return OnGui<Rect>([&] {
        if (!dialog)
            return rect;
        const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
        return Rect{rect.left + origin.x(), rect.top + origin.y(), rect.right + origin.x(), rect.bottom + origin.y()};
    });
}

Size ScreenSize(QtDialog* dialog)
{
    return OnGui<Size>([&] {
        QScreen* screen = dialog && dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return Size{};
        // availableGeometry leaves out the desktop's panels.
        const QRect area = screen->availableGeometry();
        return Size{area.width(), area.height() - CaptionHeight()};
    });
}

int CaptionHeight()
{
    return OnGui<int>([] {
        QStyle* style = QApplication::style();
        // 0 when there is no application style.
        return style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    });
}

int LogicalDpiY(QtDialog* dialog)
{
    return OnGui<int>([&] {
        if (dialog)
            return dialog->logicalDpiY();
        QScreen* screen = QGuiApplication::primaryScreen();
        // 96 when there is no screen.
        return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    });
}

Font SystemCaptionFont()
{
    return OnGui<Font>([] {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        Font result;
        result.families.push_back(font.family().toStdWString());
        if (font.pixelSize() > 0) {
            result.height = font.pixelSize();
        } else {
            QScreen* screen = QGuiApplication::primaryScreen();
            const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
            // A point-sized font is converted at 72 points per inch: 9 points at 96 DPI gives 12
            // pixels.
            result.height = static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0));
        }
        result.weight = font.weight();
        return result;
    });
}

Size TextExtent(const Font& font, const std::wstring& text)
{
    // Checked before the conversion, because ToQFont would raise such a height to 1 pixel and then
    // measure it.
    if (font.height < 1)
        return {};
    // Measuring needs no widget, and QFontMetrics may be used off the GUI
    // thread; the font database is shared, so keep to one thread anyway.
    return OnGui<Size>([&] {
        const QFontMetrics metrics(ToQFont(font));
        // The height is the font's ascent plus descent, the same for any text.
        return Size{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
    });
}

Size DialogBaseUnits()
{
    // The average width of the 52 Latin letters, rounded as the platform
    // does it, and the font's height.
    static const Size base = OnGui<Size>([] {
        // Computed once on the first call and kept for the life of the process.
        const QFontMetrics metrics(QtDialog::TemplateFont());
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // letters / 26 is twice the average width, so adding 1 and halving rounds to nearest: 330
        // pixels for 52 letters gives 12, then 6 (an average of 6.35).
        return Size{(letters / 26 + 1) / 2, metrics.height()};
    });
    return base;
}

Rect MapDialogRect(const Rect& dialogUnits)
{
    const Size base = DialogBaseUnits();
    // lround rounds halves away from zero: with base 6×13, the dialog rectangle {7, 7, 57, 21}
    // maps to {11, 11, 86, 34}, from 10.5, 11.375, 85.5 and 34.125.
    auto x = [&](int value) { return static_cast<int>(std::lround(static_cast<double>(value) * base.width / 4)); };
    auto y = [&](int value) { return static_cast<int>(std::lround(static_cast<double>(value) * base.height / 8)); };
    return {x(dialogUnits.left), y(dialogUnits.top), x(dialogUnits.right), y(dialogUnits.bottom)};
}

void SetTimer(QtDialog* dialog, int id, int milliseconds)
{
    CallOnGuiThread([&] {
        // A null dialog makes both timer calls do nothing.
        if (dialog)
            dialog->StartTimer(id, milliseconds);
    });
}

void KillTimer(QtDialog* dialog, int id)
{
    CallOnGuiThread([&] {
        if (dialog)
            dialog->StopTimer(id);
    });
}

void BeginWaitCursor()
{
    // Qt keeps override cursors on a stack, so each Begin needs its own End.
    CallOnGuiThread([] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); });
}

void EndWaitCursor()
{
    CallOnGuiThread([] {
        // An End with no Begin left finds no override and does nothing.
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace platform
