/*
 * Walks the text from one '<' to the next without building a tree, keeping a count of open
 * elements that opening tags raise and end tags lower, and stops with false once the count passes
 * the limit.
 */
#include "core/parameters/XmlNesting.h"

bool xmlNestsWithin (std::string_view document, int maxDepth)
{
    // A missing terminator gives the document's size, so the next search finds nothing and the
    // scan ends.
    const auto skipPast = [&document] (size_t from, std::string_view end) {
        const auto found = document.find (end, from);
        return found == std::string_view::npos ? document.size() : found + end.size();
    };

    int depth = 0;
    size_t i = 0;
    while ((i = document.find ('<', i)) != std::string_view::npos)
    {
        const auto rest = document.substr (i);
        if (rest.substr (0, 4) == "<!--")
            i = skipPast (i, "-->");
        else if (rest.substr (0, 9) == "<![CDATA[")
            i = skipPast (i, "]]>");
        else if (rest.substr (0, 2) == "<?")
            i = skipPast (i, "?>");
        else if (rest.substr (0, 2) == "<!" || rest.substr (0, 2) == "</")
        {
            depth -= rest[1] == '/' ? 1 : 0;
            i = skipPast (i, ">");
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            char quote = 0;
            size_t end = i + 1;
            for (; end < document.size(); ++end)
            {
                const char c = document[end];
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (end >= document.size())
                break;
            // The slash test comes first, so a self-closing tag skips the increment: with maxDepth
            // 1, a self-closing b inside a stays at 1, while a plain b reaches 2 and fails.
            if (document[end - 1] != '/' && ++depth > maxDepth)
                return false;
            i = end + 1;
        }
    }
    return true;
}
