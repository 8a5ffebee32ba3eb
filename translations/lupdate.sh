#!/usr/bin/env bash
# Gathers the window's texts from the sources into the Qt Linguist files:
# the one command that writes them, and the one the translations test
# repeats to see that they are current.
#   modal-synth_en.ts  the window's own texts (Russian in the sources) in English;
#   modal-synth_ru.ts  the findings about the settings file (English in the
#                      model's sources, as the command line prints them) in Russian;
#   modal-synth_ru_plurals.ts  the window's counts ("%n объектов") in their
#                      three Russian forms: a source text has room for one.
# Usage: lupdate.sh LUPDATE SOURCE_DIR EN_TS RU_TS RU_PLURALS_TS
set -euo pipefail
lupdate=$1 source=$2 en=$3 ru=$4 plurals=$5
cd "$source"
# The model's files that make the findings; every other file is the English file's.
findings=(model/band/band.cpp model/settings/load_settings.cpp model/settings/profile_file.cpp
    model/settings/section_reader.cpp model/settings/settings.cpp model/verdict/requirements.cpp
    model/real_loop/real_loop_settings.cpp)
mapfile -t window < <(find ui app model -name '*.cpp' -o -name '*.h' | sort | grep -vxF -f <(printf '%s\n' "${findings[@]}"))
# No line numbers and no obsolete entries: a file changes only when a shown
# text does.
options=(-locations none -no-obsolete -I .)
"$lupdate" "${options[@]}" -source-language ru_RU -target-language en_US "${window[@]}" -ts "$en"
"$lupdate" "${options[@]}" -source-language en_US -target-language ru_RU "${findings[@]}" -ts "$ru"
"$lupdate" "${options[@]}" -pluralonly -source-language ru_RU -target-language ru_RU "${window[@]}" -ts "$plurals"
