#pragma once
// Finds a control of the main window by its object name. Every part of the
// window finds its controls this way; a missing control is a programming
// error and stops the program with its name.

#include <QObject>
#include <QString>

namespace kavorn {

template <typename T>
T* RequiredControl(const QObject& form, const char* name)
{
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr)
        qFatal("Control %s is missing from the main window", name);
    return control;
}

}  // namespace kavorn
