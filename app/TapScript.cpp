/*
 * Reads a tap script into a list of taps ordered by time. LoadTapScript gets the file's text and
 * hands it to ParseTapScript, which takes it line by line: cut the comment, trim, split, convert
 * three numbers. The first bad line drops the taps gathered so far, so a caller gets the whole
 * script or an error.
 */
#include "app/TapScript.h"

#include <algorithm>
#include <sstream>

#include "app/TextNumbers.h"
#include "platform/storage/Files.h"

namespace app {

namespace {

std::string_view Trim(std::string_view s) {
    // The carriage return is trimmed too, so files with CRLF line ends read the same.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The fields are views into the given text and must not outlive it. Runs of blanks count as one
// separator, so no field is empty.
std::vector<std::string_view> SplitFields(std::string_view s) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
            ++i;
        }
        if (i > start) {
            fields.push_back(s.substr(start, i - start));
        }
    }
    return fields;
}

// A line of the script as an error message may show it: at most kMaxQuoted characters, and every byte
// that is not printable ASCII written as \xNN, so that a binary file cannot garble the terminal.
std::string Quote(std::string_view line) {
    constexpr size_t kMaxQuoted = 80;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        std::string piece;
        // The backslash is escaped as well, so that \x in a message always stands for an escaped
        // byte.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            piece = static_cast<char>(byte);
        } else {
            piece = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
        }
        // Tested with the whole piece, so an escape is never cut in half. The dots come on top of
        // the limit.
        if (out.size() + piece.size() > kMaxQuoted) {
            return out + "...";
        }
        out += piece;
    }
    return out;
}

}  // namespace

TapScriptResult ParseTapScript(std::string_view text, std::string_view origin) {
    TapScriptResult result;
    size_t lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t newline = text.find('\n', pos);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        pos = end + 1;

        // Without a '#' find returns npos, and substr then keeps the whole line.
        std::string_view content = line.substr(0, line.find('#'));
        content = Trim(content);
        if (!content.empty()) {
            const auto fields = SplitFields(content);
            std::optional<double> time;
            std::optional<double> x;
            std::optional<double> y;
            // With any other number of fields the three values stay empty, so the one check below
            // covers a wrong count, a bad number and a negative time.
            if (fields.size() == 3) {
                time = ParseFiniteDouble(fields[0]);
                x = ParseFiniteDouble(fields[1]);
                y = ParseFiniteDouble(fields[2]);
            }
            if (!time || !x || !y || *time < 0.0) {
                std::ostringstream message;
                message << origin << ": line " << lineNumber
                        << ": expected 'TIME_SECONDS X Y' with TIME_SECONDS >= 0, got '" << Quote(Trim(line))
                        << "'";
                result.taps.clear();
                result.error = message.str();
                return result;
            }
            result.taps.push_back(Tap{*time, static_cast<float>(*x), static_cast<float>(*y)});
        }
        if (newline == std::string_view::npos) {
            break;
        }
    }
    // Session hands taps over in list order and stops at the first one not yet due, so they must
    // be sorted. The stable sort keeps taps of equal time in file order.
    std::stable_sort(result.taps.begin(), result.taps.end(),
                     [](const Tap& a, const Tap& b) { return a.time < b.time; });
    return result;
}

TapScriptResult LoadTapScript(const std::string& path) {
    std::string why;
    const auto text = platform::Files::Read(path, &why, platform::Files::kDataMaxBytes);
    if (!text) {
        TapScriptResult result;
        result.error = "cannot read tap file '" + path + "': " + why;
        return result;
    }
    return ParseTapScript(*text, path);
}

}  // namespace app
