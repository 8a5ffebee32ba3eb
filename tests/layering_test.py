#!/usr/bin/python3
"""Checks that each source folder includes only from the folders it is built on.

Every folder below model/, ui/ and cli/ is a library target that names the
targets it links (see docs/architecture.md, "The folders"); a header of a
folder it does not link would compile all the same, since every target sees
the source root. This table is that layering, and the test fails on an
include that points up or sideways.

Usage: layering_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

MODEL = ['model/core', 'model/settings', 'model/sweep', 'model/loop', 'model/real_loop', 'model/verdict', 'model/sampled', 'model/band',
         'model/report']


def below(layer):
    """The model's layers up to and including layer."""
    return MODEL[:MODEL.index(layer) + 1]


def without_sampled(layers):
    """The layers without model/sampled, which only the report is built on."""
    return [layer for layer in layers if layer != 'model/sampled']


ALLOWED = {
    'model/core': below('model/core'),
    'model/settings': below('model/settings'),
    'model/sweep': below('model/sweep'),
    'model/loop': below('model/loop'),
    'model/real_loop': below('model/real_loop'),
    # The sampled controller is judged against the requirements; the band is built on the
    # verdict, not on the sampled controller; the report shows the sampled controller's study too.
    'model/verdict': below('model/verdict'),
    'model/sampled': below('model/sampled'),
    'model/band': without_sampled(below('model/band')),
    'model/report': below('model/report'),
    'cli/json': MODEL + ['cli/json'],
    'cli/output': MODEL + ['cli/output'],
    'cli/commands': MODEL + ['cli/json', 'cli/output', 'cli/commands'],
    'ui/language': below('model/core') + ['ui/language'],
    'ui/charts': below('model/loop') + ['ui/charts'],
    'ui/common': below('model/real_loop') + ['ui/charts', 'ui/common'],
    'ui/implementation': below('model/sampled') + ['ui/language', 'ui/charts', 'ui/common', 'ui/implementation'],
    'ui/design_check': below('model/verdict') + ['ui/language', 'ui/charts', 'ui/common', 'ui/implementation',
                                                 'ui/design_check'],
    'ui/alfa_view': below('model/verdict') + ['ui/charts', 'ui/common', 'ui/alfa_view'],
    'ui/band': below('model/band') + ['ui/language', 'ui/charts', 'ui/common', 'ui/band'],
    'ui/report': MODEL + ['ui/language', 'ui/charts', 'ui/common', 'ui/report'],
    'ui/main_window': MODEL + ['ui/language', 'ui/charts', 'ui/common', 'ui/design_check', 'ui/alfa_view',
                               'ui/band', 'ui/report', 'ui/main_window'],
    'png_module': MODEL + ['cli/output', 'ui/language', 'ui/charts', 'ui/design_check', 'ui/alfa_view',
                           'ui/band', 'ui/report'],
    'app': MODEL + ['ui/language', 'ui/charts', 'ui/common', 'ui/main_window'],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:model|cli|ui|png_module|app)/[^"]+)"')


def folder_of(path):
    """The folder of the table a file belongs to: two levels, or one for png_module and app."""
    parts = pathlib.PurePosixPath(path).parts
    return parts[0] if parts[0] in ('png_module', 'app') else '/'.join(parts[:2])


def main():
    root = pathlib.Path(sys.argv[1])
    wrong = []
    checked = 0
    for top in ('model', 'cli', 'ui', 'png_module', 'app'):
        for source in sorted((root / top).rglob('*')):
            if source.suffix not in ('.h', '.cpp', '.in'):
                continue
            relative = source.relative_to(root).as_posix()
            here = folder_of(relative)
            if here not in ALLOWED:
                wrong.append(f'{relative}: the folder {here} is not in the layering table')
                continue
            for number, line in enumerate(source.read_text(encoding='utf-8').splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                checked += 1
                target = folder_of(match.group(1))
                if target not in ALLOWED[here]:
                    wrong.append(f'{relative}:{number}: includes {match.group(1)} ({target} is not below {here})')
    for line in wrong:
        print(line)
    if checked == 0:
        print('no include found: wrong source folder?')
        return 1
    print(f'{checked} includes checked, {len(wrong)} against the layering')
    return 1 if wrong else 0


if __name__ == '__main__':
    sys.exit(main())
