#include "InputLines.h"

#include <QMetaObject>
#include <QObject>

#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace kavorn::cli {

// What the reading thread and the command share: where the lines go, until
// the command lets go of them.
struct InputLines::Shared {
    std::mutex mutex;
    QObject* context = nullptr;
    std::function<void(const QString&)> take;
};

InputLines::InputLines(QObject& context, std::function<void(const QString& line)> take)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->context = &context;
    m_shared->take = std::move(take);
    std::thread([shared = m_shared] {
        std::string bytes;
        while (std::getline(std::cin, bytes)) {
            if (!bytes.empty() && bytes.back() == '\r')
                bytes.pop_back();
            const QString line = QString::fromLocal8Bit(bytes);
            const std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->context == nullptr)
                return;
            QMetaObject::invokeMethod(
                shared->context,
                [shared, line] {
                    // A line that arrives as the command lets go of them is dropped.
                    if (shared->context != nullptr)
                        shared->take(line);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

InputLines::~InputLines()
{
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->context = nullptr;
}

}  // namespace kavorn::cli
