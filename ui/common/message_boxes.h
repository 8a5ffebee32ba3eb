#pragma once

// The program's message boxes. All of them are captioned with the
// application title and have a single OK button.

#include <QString>
#include <QtGlobal>

#include <string>

class QWidget;

namespace modal::ui {

inline constexpr const char* kApplicationTitle = QT_TRANSLATE_NOOP("modal::ui::Application", "Модальный метод синтеза");

// The title in the window's language.
QString ApplicationTitle();

// A message the user must acknowledge: no icon.
void ShowNoticeBox(QWidget* parent, const std::string& text);

// What the window says when a computation ran out of memory, in its
// language: the library's own words for it ("std::bad_alloc") are English
// and name no computation.
QString OutOfMemoryText();

// A fault that ended a command: error icon; the message gets its full stop
// here, since fault messages end in a letter.
void ShowErrorBox(QWidget* parent, const std::string& message);

} // namespace modal::ui
