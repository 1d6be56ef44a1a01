#include "app/help_layout.h"

#include <algorithm>
#include <vector>

namespace app {

namespace {

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        out.push_back(text.substr(start, end - start));
        at = end;
    }
    return out;
}

// Fills lines from `column` on; a word longer than a line stands alone on its own.
void fill(std::string& out, std::string_view text, std::size_t column, std::size_t indent) {
    bool lineHasWord = false;
    for (std::string_view word : words(text)) {
        if (lineHasWord && column + 1 + word.size() > kHelpWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineHasWord = true;
    }
    out += '\n';
}

}  // namespace

void appendHelpRow(std::string& out, std::string_view term, std::string_view help) {
    constexpr std::size_t kIndent = 2;
    out.append(kIndent, ' ');
    out += term;
    std::size_t column = kIndent + term.size();
    // Two spaces at least between the term and its help: man page makers split rows there.
    if (column + 2 > kHelpColumn) {
        out += '\n';
        column = 0;
    }
    out.append(kHelpColumn - column, ' ');
    fill(out, help, kHelpColumn, kHelpColumn);
}

void appendWrapped(std::string& out, std::string_view text, std::size_t indent) {
    fill(out, text, 0, indent);
}

}  // namespace app
