#include "core/text/TextShape.h"

#include <set>
#include <string>

CString PadText(const char* text, int width, bool fit, bool right)
{
    const CString source(text);
    if (!fit && source.GetLength() >= width)
        return source;
    const CString blanks(' ', width);
    return right ? (blanks + source).Right(width) : (source + blanks).Left(width);
}

CString TruncateAtWord(const char* text, int maximum)
{
    CString t = CString(text).Left(maximum + 1);
    for (int blank = t.ReverseFind(' '); t.GetLength() > maximum && blank > 0; blank = t.ReverseFind(' '))
        t.Truncate(blank);
    return t.GetLength() > maximum ? t.Left(maximum) : t;
}

CString UniqueName(const CStringArray& names, bool caseSensitive, const CString& base)
{
    const auto key = [caseSensitive](CString name) { return caseSensitive ? name : name.MakeUpper(); };
    std::set<CString> taken;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        taken.insert(key(names[i]));
    CString candidate = base;
    for (int n = 1; taken.count(key(candidate)); ++n)
        candidate.Format("%s%d", base.GetString(), n);
    return candidate;
}
