#include "core/files/PathTexts.h"

#include "platform/mfc/NativePath.h"

#include <cstring>

namespace
{
constexpr const char* kSeparators = "\\/";
constexpr const char* kInvalidFileNameCharacters = "\\?*/&:><\"|";
constexpr const char* kInvalidPathCharacters = "?*><\"|:";

int LastSeparator(const CString& text)
{
    int i = text.GetLength() - 1;
    while (i >= 0 && !Vek::platform::IsPathSeparator(text[i]))
        --i;
    return i;
}

// The position of the '.' that starts the extension, -1 when there is none.
int ExtensionDot(const CString& text)
{
    const int dot = text.ReverseFind('.');
    return dot > LastSeparator(text) ? dot : -1;
}

// Copy of text with the characters of set removed or replaced, except where keep says so.
template <class Keep>
CString Clean(const char* text, const char* set, bool replace, char character, Keep keep)
{
    CString result;
    if (!text)
        return result;
    for (int i = 0; text[i]; ++i)
    {
        if (!std::strchr(set, text[i]) || keep(i))
            result.AppendChar(text[i]);
        else if (replace)
            result.AppendChar(character);
    }
    return result;
}

CString Dotted(const char* extension)
{
    CString result(extension);
    if (!result.IsEmpty() && result[0] != '.')
        result.Insert(0, '.');
    return result;
}
} // namespace

CString PathFileName(const char* text, bool withoutExtension)
{
    const CString path(text);
    CString name = path.Mid(LastSeparator(path) + 1);
    if (withoutExtension)
        if (const int dot = name.ReverseFind('.'); dot >= 0)
            name.Truncate(dot);
    return name;
}

CString PathFolder(const char* text, bool withoutSeparator)
{
    const CString path(text);
    const int separator = LastSeparator(path);
    return separator < 0 ? CString() : path.Left(withoutSeparator ? separator : separator + 1);
}

CString PathWithoutExtension(const char* text)
{
    const CString path(text);
    const int dot = ExtensionDot(path);
    return dot < 0 ? path : path.Left(dot);
}

CString PathExtension(const char* text, bool withDot)
{
    const CString path(text);
    const int dot = ExtensionDot(path);
    return dot < 0 ? CString() : path.Mid(withDot ? dot : dot + 1);
}

void ReplacePathExtension(CString& path, const char* oldExtension, const char* newExtension)
{
    const auto dotted = [](const char* extension)
    {
        const CString text(extension);
        return !text.IsEmpty() && text[0] == '.' ? text : CString(".") + text;
    };
    CString from = dotted(oldExtension);
    CString to = dotted(newExtension);
    if (path.Replace(from.MakeLower(), to.MakeLower()) == 0)
        path.Replace(from.MakeUpper(), to.MakeUpper());
}

bool HasExtension(const char* text)
{
    return text && ExtensionDot(CString(text)) >= 0;
}

CString FirstWord(const char* text)
{
    const CString value(text);
    const int blank = value.Find(' ');
    return blank < 0 ? value : value.Left(blank);
}

CString ToValidFileName(const char* text, bool replace, char character)
{
    return Clean(text, kInvalidFileNameCharacters, replace, character, [](int) { return false; });
}

bool IsValidFileName(const char* text)
{
    return text && *text && ToValidFileName(text, false, ' ') == text;
}

bool IsNonDotName(const char* text)
{
    return text && *text && *text != '.';
}

CString ToValidPath(const char* path, bool replace, char character)
{
    const size_t firstSeparator = path ? std::strcspn(path, kSeparators) : 0;
    const bool drivePrefix = path && path[firstSeparator] && firstSeparator == 2;
    return Clean(path, kInvalidPathCharacters, replace, character,
                 [path, drivePrefix](int i) { return drivePrefix && i < 3 && path[i] == ':'; });
}

void SetExtension(CString& path, const char* extension, bool onlyIfNone)
{
    if (onlyIfNone && HasExtension(path))
        return;
    path = PathWithoutExtension(path);
    path += Dotted(extension);
}

CString WithExtension(const char* text, const char* extension, bool onlyIfNone)
{
    CString path(text);
    if (text)
        SetExtension(path, extension, onlyIfNone);
    return path;
}

void ReplaceExtension(CString& path, const char* oldExtension, const char* newExtension)
{
    CString from = Dotted(oldExtension);
    CString to = Dotted(newExtension);
    if (path.Replace(from.MakeLower(), to.MakeLower()) == 0)
        path.Replace(from.MakeUpper(), to.MakeUpper());
}

CString WithReplacedExtension(const char* text, const char* oldExtension, const char* newExtension)
{
    CString path(text);
    if (text)
        ReplaceExtension(path, oldExtension, newExtension);
    return path;
}

void SplitPath(const char* path, CString& drive, CString& folder, CString& name, CString& extension)
{
    constexpr int kDriveRoom = 2;
    constexpr int kPartRoom = 255;
    CString rest(path);
    drive.Empty();
    if (rest.GetLength() >= 2 && rest[1] == ':')
    {
        drive = rest.Left(2);
        rest = rest.Mid(2);
    }
    const int separator = LastSeparator(rest);
    folder = rest.Left(separator + 1);
    rest = rest.Mid(separator + 1);
    const int dot = rest.ReverseFind('.');
    name = dot < 0 ? rest : rest.Left(dot);
    extension = dot < 0 ? CString() : rest.Mid(dot);
    if (drive.GetLength() > kDriveRoom || folder.GetLength() > kPartRoom || name.GetLength() > kPartRoom ||
        extension.GetLength() > kPartRoom)
    {
        drive.Empty();
        folder.Empty();
        name.Empty();
        extension.Empty();
    }
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    if (name.IsEmpty())
        return folder;
    const bool folderEnds = Vek::platform::IsPathSeparator(folder[folder.GetLength() - 1]);
    const bool nameStarts = Vek::platform::IsPathSeparator(name[0]);
    if (folderEnds && nameStarts)
        return folder + name.Mid(1);
    if (!folderEnds && !nameStarts)
        return folder + '/' + name;
    return folder + name;
}

CString CompactPath(const char* path, int maximumLength)
{
    CString text(path);
    const int first = text.FindOneOf(kSeparators);
    int cursor = first;
    while (text.GetLength() > maximumLength && first >= 0)
    {
        const int rest = CString(text.Mid(cursor + 1)).FindOneOf(kSeparators);
        if (rest < 0)
            break;
        text = text.Left(first + 1) + "..." + text.Mid(cursor + 1 + rest);
        cursor = first + 4;
    }
    return text;
}

bool IsSamePath(const char* a, const char* b)
{
    return Vek::platform::NativePath(a) == Vek::platform::NativePath(b);
}
