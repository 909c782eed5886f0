#pragma once
// The lines typed on standard input while a command runs, handed one by one
// to the event loop. A thread of its own waits on the input (a terminal, a
// pipe: the same on every system); it ends with the input and is left to
// the process's end otherwise, never holding the command up.

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace kavorn::cli {

class InputLines {
public:
    // `take` is called on the thread of `context`, once per line, without its
    // line end, until this object is destroyed.
    InputLines(QObject& context, std::function<void(const QString& line)> take);
    ~InputLines();
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace kavorn::cli
