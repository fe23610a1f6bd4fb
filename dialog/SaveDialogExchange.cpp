/*
 * Encodes the request for a save dialog as eight program arguments and the dialog's answers as
 * single lines of text, and parses both back. A reading is all or nothing: one malformed part
 * makes the result nullopt, so callers get no half-filled request. Written lines end in a newline,
 * while the readers compare against text without it, so whoever splits the stream has to remove it
 * first. Nothing is remembered between calls.
 */
#include "dialog/SaveDialogExchange.h"

#include <QList>

#include <type_traits>

namespace tarvenix {

namespace {

using Unit = NativePath::value_type;
constexpr int kUnitDigits = 2 * static_cast<int>(sizeof(Unit));

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

std::optional<QRect> rectFrom(const QString &text)
{
    // Empty parts are kept, so "1,,3,4" still has four parts and fails at toInt below; negative
    // coordinates pass.
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

// Compares whole texts instead of parsing a number, so "01" is refused although it would parse as
// 1.
std::optional<int> typeFrom(const QByteArray &text)
{
    if (text == "0")
        return 0;
    if (text == "1")
        return 1;
    return std::nullopt;
}

QByteArray pathDigits(const NativePath &path)
{
    QByteArray digits;
    digits.reserve(static_cast<qsizetype>(path.size()) * kUnitDigits);
    for (const Unit unit : path) {
        // Made unsigned before it is widened: where char is signed, the byte 0xE9 is negative and
        // would come out as "ffffffffffffffe9" instead of "e9".
        const auto value = static_cast<std::make_unsigned_t<Unit>>(unit);
        // The padding keeps the width fixed, 0x0a giving "0a" for a one-byte unit, because
        // pathFrom cuts the digits by width alone.
        digits += QByteArray::number(static_cast<qulonglong>(value), 16).rightJustified(kUnitDigits, '0');
    }
    return digits;
}

std::optional<NativePath> pathFrom(const QByteArray &digits)
{
    if (digits.isEmpty() || digits.size() % kUnitDigits != 0)
        return std::nullopt;
    NativePath path;
    for (qsizetype at = 0; at < digits.size(); at += kUnitDigits) {
        const QByteArray unit = digits.mid(at, kUnitDigits);
        for (const char c : unit) {
            // toULongLong would also take upper case or a "0x" prefix. With the digits checked
            // here and so few of them, the conversion below cannot fail.
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return std::nullopt;
        }
        const qulonglong value = unit.toULongLong(nullptr, 16);
        // A unit 0 inside a path would end it early in a call that takes a null-terminated name.
        if (value == 0)
            return std::nullopt;
        path.push_back(static_cast<Unit>(value));
    }
    return path;
}

} // namespace

QStringList SaveDialogExchange::arguments(const SaveDialogRequest &request)
{
    return {QStringLiteral("--window"), QString::number(request.window), QStringLiteral("--geometry"),
            rectText(request.geometry), QStringLiteral("--frame"),       rectText(request.frameGeometry),
            QStringLiteral("--type"),   QString::number(request.type)};
}

std::optional<SaveDialogRequest> SaveDialogExchange::request(const QStringList &arguments)
{
    if (arguments.size() != 8)
        return std::nullopt;
    SaveDialogRequest request;
    bool ok = false;
    if (arguments[0] != QLatin1String("--window") || arguments[2] != QLatin1String("--geometry") ||
        arguments[4] != QLatin1String("--frame") || arguments[6] != QLatin1String("--type"))
        return std::nullopt;
    // A failure is kept in ok and tested below with the other parts.
    request.window = arguments[1].toULongLong(&ok);
    const std::optional<QRect> geometry = rectFrom(arguments[3]);
    const std::optional<QRect> frame = rectFrom(arguments[5]);
    const std::optional<int> type = typeFrom(arguments[7].toLatin1());
    if (!ok || !geometry || !frame || !type)
        return std::nullopt;
    request.geometry = *geometry;
    request.frameGeometry = *frame;
    request.type = *type;
    return request;
}

QByteArray SaveDialogExchange::cancelRequest()
{
    return "cancel\n";
}

bool SaveDialogExchange::isCancelRequest(const QByteArray &line)
{
    return line == "cancel";
}

QByteArray SaveDialogExchange::shownLine(quint64 window)
{
    return "shown " + QByteArray::number(window) + '\n';
}

QByteArray SaveDialogExchange::chosenLine(const SaveDialogChoice &choice)
{
    // The digits contain no space, so a path with spaces in it still makes one word and answer()
    // finds exactly three.
    return "chosen " + QByteArray::number(choice.type) + ' ' + pathDigits(choice.path) + '\n';
}

QByteArray SaveDialogExchange::cancelledLine()
{
    return "cancelled\n";
}

std::optional<SaveDialogAnswer> SaveDialogExchange::answer(const QByteArray &line)
{
    // A doubled space yields an empty word, which changes the count and gets the line refused.
    const QList<QByteArray> words = line.split(' ');
    SaveDialogAnswer answer;
    // A default answer already has the kind Cancelled.
    if (words.size() == 1 && words[0] == "cancelled")
        return answer;
    if (words.size() == 2 && words[0] == "shown") {
        bool ok = false;
        answer.kind = SaveDialogAnswer::Kind::Shown;
        answer.window = words[1].toULongLong(&ok);
        if (ok)
            return answer;
        return std::nullopt;
    }
    if (words.size() == 3 && words[0] == "chosen") {
        const std::optional<int> type = typeFrom(words[1]);
        std::optional<NativePath> path = pathFrom(words[2]);
        if (!type || !path)
            return std::nullopt;
        answer.kind = SaveDialogAnswer::Kind::Chosen;
        answer.choice = {std::move(*path), *type};
        return answer;
    }
    return std::nullopt;
}

} // namespace tarvenix
