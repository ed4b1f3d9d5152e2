"""The names that C++ source files define at namespace scope, as Universal Ctags reads them: what decides
whether two files may share one unity translation unit. Used by check-unity-names and unity-groups."""

import json
import re
import subprocess

KINDS = {"function", "variable", "class", "struct", "union", "enum", "typedef", "macro"}
# GoogleTest's macros, which ctags takes for function definitions.
MACRO_CALL = re.compile(r"^[A-Z][A-Z0-9_]*$")
USING = re.compile(r"^\s*using\s+namespace\s+(?:::)?([\w:]+)\s*;", re.MULTILINE)


def opened_namespaces(files):
    """The namespaces that the files open with a using-directive: in a unity batch it reaches the files
    after it, so their names count as file scope."""
    opened = set()
    for path in files:
        with open(path, encoding="utf-8") as source:
            opened.update(USING.findall(source.read()))
    return opened


def namespace_of(tag, opened):
    """The namespace a tag is defined in, anonymous namespaces and opened ones counted as the one around
    them; None for a member of a class or function."""
    if tag.get("scopeKind", "namespace") != "namespace":
        return None
    namespace = "::".join(p for p in tag.get("scope", "").split("::") if p and not p.startswith("__anon"))
    return "" if namespace in opened else namespace


def is_local(tag):
    """True for a name only its own file sees: in an anonymous namespace, static, or anything but a
    function defined in a source file (a type, a constant)."""
    return (tag["kind"] != "function" or "__anon" in tag.get("scope", "") or
            "static" in tag.get("properties", "").split(",") or tag.get("file", False))


def tags(files, cwd):
    """Yields (qualified name, tag) of every namespace-scope definition in the files."""
    if not files:
        return
    opened = opened_namespaces(files)
    output = subprocess.run(["ctags", "--output-format=json", "--fields=+sKSZt", "--fields-C++=+{properties}", "-o", "-"] + list(files),
                            check=True, capture_output=True, text=True, cwd=cwd).stdout
    for line in output.splitlines():
        tag = json.loads(line)
        kind = tag.get("kind")
        if tag.get("_type") != "tag" or kind not in KINDS:
            continue
        if kind == "function" and MACRO_CALL.match(tag["name"]):
            continue
        namespace = namespace_of(tag, opened)
        if namespace is None:
            continue
        yield (namespace + "::" if namespace else "") + tag["name"], tag
