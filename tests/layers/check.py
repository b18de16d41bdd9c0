"""Checks that every module depends only on layers below its own.

Layers, bottom up: Platform (the stand-ins for the desktop's services), the
Kits (the engines), the features (Live mode and the shared windows), the shell
(the application and the command-line tool). A module may use any module of a
lower layer, and of its own layer only along the sideways steps listed here.
Both the links CMake makes and the project's own #include lines are checked,
and inside Vantro and SonivetApp the order of their folders.

Usage: check.py SOURCE_DIR LINKS_FILE
"""
import pathlib
import re
import sys

LAYERS = [
    ["Platform", "AudioFile", "AudioDevices", "Desktop", "Language", "Updates"],
    ["SonivetKit", "SonivetKitPdf", "ScopeKit"],
    ["Vantro", "MacMenuBaseline", "MoreAppsKit", "update_banner"],
    ["SonivetApp", "SonivetInstance", "sonivet-app", "sonivet", "sonivet-check", "sonivet-check-pdf"],
]
SIDEWAYS = {
    ("AudioFile", "Platform"),  # the kernels' shared build switch, Platform/HotKernel.h, and Platform/SharedLibraries.h
    ("AudioDevices", "Platform"),  # libpulse opened on first use, Platform/SharedLibraries.h
    ("SonivetKitPdf", "SonivetKit"),  # the PDF report, apart so that only what prints it loads Qt Gui
    ("Updates", "Desktop"),  # the update windows use the shared text styles and settings
    ("Updates", "Platform"),  # libsodium and libarchive opened on first use, Platform/SharedLibraries.h
    ("SonivetApp", "SonivetInstance"),  # the window answers later launches
    ("sonivet-app", "SonivetApp"),
    ("sonivet", "SonivetInstance"),
}
# Where each module's sources sit; the longest matching folder wins.
FOLDERS = {
    "Platform": "Platform",
    "Platform/AudioFile": "AudioFile",
    "Platform/AudioDevices": "AudioDevices",
    "Platform/Desktop": "Desktop",
    "Platform/Language": "Language",
    "Platform/Updates": "Updates",
    "SonivetKit": "SonivetKit",
    "ScopeKit": "ScopeKit",
    "Vantro": "Vantro",
    "MacMenuBaseline": "MacMenuBaseline",
    "MoreAppsKit": "MoreAppsKit",
    "update_banner": "update_banner",
    "SonivetApp": "SonivetApp",
    "tools/sonivet-check": "sonivet-check",
}
LAYER = {module: n for n, layer in enumerate(LAYERS) for module in layer}
# Inside a module, its folders bottom up: a folder includes only those before it.
FOLDER_ORDER = {
    "Vantro": ["Components", "Audio", "Model", "Displays", "Sheets", "Bode", "Controls", "Export"],
    "SonivetApp": ["Files", "Shell"],
}
# Headers only their own module may include.
PRIVATE = {"SonivetKit/detail/": "SonivetKit"}


def module_of(path):
    folders = [f for f in FOLDERS if path == f or path.startswith(f + "/")]
    return FOLDERS[max(folders, key=len)] if folders else None


def allowed(user, used):
    return user == used or LAYER[used] < LAYER[user] or (user, used) in SIDEWAYS


def folder_rank(module, path):
    order = FOLDER_ORDER.get(module)
    parts = path.split("/")
    if not order or len(parts) < 3 or parts[1] not in order:
        return None
    return order.index(parts[1])


def inner_fault(user, path, included):
    """Why including `included` from `path`, both of module `user`, breaks a rule inside it."""
    for prefix, owner in PRIVATE.items():
        if included.startswith(prefix) and user != owner:
            return f"{user} includes {included}, which only {owner} may"
    if module_of(included) != user:
        return None
    used_rank, user_rank = folder_rank(user, included), folder_rank(user, path)
    if used_rank is not None and user_rank is not None and used_rank > user_rank:
        return f"{path.split('/')[1]}/ includes {included} of a later folder"
    return None


def link_faults(links_file):
    for line in pathlib.Path(links_file).read_text().splitlines():
        target, *libraries = line.split()
        for library in libraries:
            if library in LAYER and not allowed(target, library):
                yield f"{target} links {library}"


def include_faults(source_dir):
    root = pathlib.Path(source_dir)
    tops = sorted({folder.split("/")[0] for folder in FOLDERS} | {"tools"})
    for path in sorted(p for top in tops for p in (root / top).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        relative = path.relative_to(root).as_posix()
        user = module_of(relative)
        if user is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            used = module_of(match.group(1)) if match else None
            if used and not allowed(user, used):
                yield f"{relative}:{number}: {user} includes {match.group(1)} of {used}"
            elif used and (fault := inner_fault(user, relative, match.group(1))):
                yield f"{relative}:{number}: {fault}"


def main():
    source_dir, links_file = sys.argv[1:3]
    faults = list(link_faults(links_file)) + list(include_faults(source_dir))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} uses of a layer above; the layers are in {__file__}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
