#pragma once
// What work that can fail gives back: success (with its value, if any), or
// the reason it failed, in French, for the user. The caller decides how to
// show it; nothing is thrown across layers.
//
// A reason is a whole French sentence, capital to full stop, that names the
// file it is about ("Le fichier « m.dat » n'a pas été écrit : ..."): the
// caller shows it as it is, or adds sentences after it, and never puts the
// file's name in front of it again. The reasons a command line is refused,
// which are about no file, are the clause a program prints after its name
// ("kavorn : l'option « --size » est donnée plusieurs fois").
//
//   Result<> written = writeTransferFile(path, bytes);
//   if (!written)
//       warn(written.reason());
//
//   Result<ConfigurationReply> reply = decodeConfigurationReply(packet);
//   if (reply)
//       show(reply.value());

#include <QString>

#include <optional>
#include <utility>

namespace kavorn {

// The failure half, convertible to any Result.
struct Failure {
    QString reason;
};

inline Failure failure(QString reason)
{
    return Failure{std::move(reason)};
}

template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failed) : m_reason(std::move(failed.reason)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only on success.
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    const T& operator*() const { return *m_value; }

    // Empty on success.
    const QString& reason() const { return m_reason; }

private:
    std::optional<T> m_value;
    QString m_reason;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failed) : m_ok(false), m_reason(std::move(failed.reason)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    const QString& reason() const { return m_reason; }

private:
    bool m_ok = true;
    QString m_reason;
};

}  // namespace kavorn
