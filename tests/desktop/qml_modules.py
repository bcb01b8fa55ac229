#!/usr/bin/env python3
"""The QML modules the program needs at run time, and the Debian packages that hold them.

Starts from the imports of the program's documents (view/, .qml and .js) and follows, through Qt's own modules, every
module they bring in: the qmldir's "depends" and "import" lines (an "optional import" is a choice, not a need), the
imports of the documents a module ships, and the implementation modules a module loads by itself ("<module>.impl",
"<module>.quickimpl", "<module>.private": the dialogs load their non-native documents from the last-but-one); what a
design tool reads beside a module ("designer/") is left out. The
program's own modules (the one its build makes and those its C++ registers) are not looked for.

    qml_modules.py SOURCE_DIR [--qml-dir DIR] [--depends "a, b (>= 1)" | --cpack-config CPackConfig.cmake]
                   [--setup scripts/setup]

prints each module with its package, and fails (exit 1) when a module is not installed, when a package is not in the
given Depends, or when scripts/setup does not install it.
"""
import argparse
import os
import re
import subprocess
import sys

IMPORT = re.compile(r'^\s*\.?import\s+([A-Za-z_][A-Za-z0-9_.]*)', re.MULTILINE)
QMLDIR_NEED = re.compile(r'^\s*(?:depends|import)\s+([A-Za-z_][A-Za-z0-9_.]*)', re.MULTILINE)
REGISTERED = re.compile(r'qmlRegister\w*(?:<[^>]*>)?\s*\(\s*"([A-Za-z_][A-Za-z0-9_.]*)"')
OWN_URI = re.compile(r'^\s*URI\s+([A-Za-z_][A-Za-z0-9_.]*)', re.MULTILINE)
IMPLEMENTATIONS = ('impl', 'quickimpl', 'private')


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def files(root, suffixes):
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(suffixes):
                yield os.path.join(folder, name)


def own_modules(source):
    own = set()
    for path in files(os.path.join(source, 'cmake'), ('.cmake',)):
        own.update(OWN_URI.findall(read(path)))
    for sub in ('app', 'utils', 'bridge', 'view', 'platform', 'notifications'):
        for path in files(os.path.join(source, sub), ('.cpp', '.hpp')):
            own.update(REGISTERED.findall(read(path)))
    return own


def program_imports(source):
    found = {}
    for path in files(os.path.join(source, 'view'), ('.qml', '.js')):
        for module in IMPORT.findall(read(path)):
            found.setdefault(module, os.path.relpath(path, source))
    return found


def module_folder(qml_dir, module):
    folder = os.path.join(qml_dir, *module.split('.'))
    return folder if os.path.isfile(os.path.join(folder, 'qmldir')) else None


def needs_of(folder, module):
    """The modules that the module in the folder brings in."""
    needs = set(QMLDIR_NEED.findall(read(os.path.join(folder, 'qmldir'))))
    for path in files(folder, ('.qml', '.js')):
        # Documents of an implementation module below are that module's (followed as a module of its own).
        inner = os.path.dirname(os.path.relpath(path, folder))
        # The documents that a design tool reads beside a module ("designer/") are not loaded at run time.
        if inner.split(os.sep)[0] == 'designer':
            continue
        if inner and os.path.isfile(os.path.join(folder, inner.split(os.sep)[0], 'qmldir')):
            continue
        needs.update(IMPORT.findall(read(path)))
    for sub in IMPLEMENTATIONS:
        if os.path.isfile(os.path.join(folder, sub, 'qmldir')):
            needs.add(module + '.' + sub)
    return needs


def closure(qml_dir, start, own):
    """module -> (folder or None, the module or document that brought it in)."""
    seen = {}
    queue = [(module, origin) for module, origin in sorted(start.items()) if module not in own]
    while queue:
        module, origin = queue.pop(0)
        if module in seen:
            continue
        folder = module_folder(qml_dir, module)
        seen[module] = (folder, origin)
        if not folder:
            continue
        for need in sorted(needs_of(folder, module)):
            if need not in seen and need not in own:
                queue.append((need, module))
    return seen


def package_of(folder):
    out = subprocess.run(['dpkg', '-S', os.path.join(folder, 'qmldir')], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    return out.stdout.split(':', 1)[0].strip()


def setup_packages(path):
    text = read(path)
    match = re.search(r'^packages=\((.*?)^\)', text, re.MULTILINE | re.DOTALL)
    if not match:
        return set()
    words = set()
    for line in match.group(1).splitlines():
        words.update(line.split('#', 1)[0].split())
    return words


def depends_packages(text):
    names = set()
    for alternative in text.split(','):
        for choice in alternative.split('|'):
            name = choice.strip().split(' ', 1)[0].split('(', 1)[0].strip()
            if name:
                names.add(name)
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('source')
    parser.add_argument('--qml-dir', default='/usr/lib/x86_64-linux-gnu/qt6/qml')
    parser.add_argument('--depends')
    parser.add_argument('--cpack-config', help='the Depends of the package that this build makes')
    parser.add_argument('--setup')
    args = parser.parse_args()

    if args.cpack_config:
        match = re.search(r'^set\(CPACK_DEBIAN_PACKAGE_DEPENDS "([^"]*)"\)', read(args.cpack_config), re.MULTILINE)
        args.depends = match.group(1) if match else ''
    own = own_modules(args.source)
    modules = closure(args.qml_dir, program_imports(args.source), own)
    faults = []
    packages = {}
    for module in sorted(modules):
        folder, origin = modules[module]
        package = package_of(folder) if folder else None
        print('%-36s %-44s (from %s)' % (module, package or '-', origin))
        if not folder:
            faults.append('module %s (imported by %s) is not installed in %s' % (module, origin, args.qml_dir))
        elif not package:
            faults.append('module %s is installed by no Debian package' % module)
        else:
            packages.setdefault(package, module)
    if args.depends is not None:
        depends = depends_packages(args.depends)
        for package, module in sorted(packages.items()):
            if package not in depends:
                faults.append('the package does not depend on %s (module %s)' % (package, module))
    if args.setup:
        installed = setup_packages(args.setup)
        for package, module in sorted(packages.items()):
            if package not in installed:
                faults.append('scripts/setup does not install %s (module %s)' % (package, module))
    for fault in faults:
        print('FAULT: ' + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
