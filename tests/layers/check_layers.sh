#!/bin/sh
# The folders are the layers. Each folder of src/ may include only from the folders its
# layer stands on, and the simulation's folders include no window, drawing or sound
# header; the simulation's library is built from its three folders whole and nothing else.
#   check_layers.sh SOURCE_DIR SIM_LIBRARY
set -u
src=$1/src
simlib=$2
status=0

# Which folders each folder may include from (docs/architecture.md).
allowed() {
    case $1 in
        physics) echo "physics" ;;
        app)     echo "physics app" ;;
        replay)  echo "physics app replay" ;;
        gfx)     echo "physics app replay gfx" ;;
        text)    echo "physics app replay gfx text" ;;
        audio)   echo "physics app replay audio" ;;
        window)  echo "physics app replay gfx text audio window" ;;
        *)       echo "" ;;
    esac
}

for dir in "$src"/*/; do
    folder=$(basename "$dir")
    ok=$(allowed "$folder")
    if [ -z "$ok" ]; then
        echo "src/$folder is in no layer: add it to docs/architecture.md and this check" >&2
        status=1
        continue
    fi
    for file in "$dir"*; do
        for used in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\)\/.*".*/\1/p' "$file" | sort -u); do
            case " $ok " in
                *" $used "*) ;;
                *) echo "src/$folder/$(basename "$file") includes from src/$used, above its layer" >&2
                   status=1 ;;
            esac
        done
    done
done

# Within the rules, calls run one way: Game drives Input, Input drives the camera and the
# building rules, and those only queue what they want heard or shown (GameEvents). A file
# includes only the rules of its own rank or below.
rank() {
    case $1 in
        GameState|GameSettings|GameEvents|Version|PrintableName) echo 1 ;;
        Camera|TowerBuilder) echo 2 ;;
        Input) echo 3 ;;
        Game) echo 4 ;;
        *) echo "" ;;
    esac
}
for file in "$src"/app/*; do
    own=$(basename "$file"); own=${own%.*}
    mine=$(rank "$own")
    if [ -z "$mine" ]; then
        echo "src/app/$own has no rank among the rules: add it to this check and docs/architecture.md" >&2
        status=1
        continue
    fi
    for used in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"app\/\([A-Za-z]*\)\.h".*/\1/p' "$file" | sort -u); do
        theirs=$(rank "$used")
        if [ -n "$theirs" ] && [ "$theirs" -gt "$mine" ]; then
            echo "src/app/$(basename "$file") includes app/$used.h, which stands above it among the rules" >&2
            status=1
        fi
    done
done

# The simulation includes nothing of a window, drawing or sound library.
if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(GL/|SDL|ft2build|freetype|X11/|png\.h|alsa/)' \
        "$src"/physics/* "$src"/app/* "$src"/replay/* >&2; then
    echo "a simulation file includes a window, drawing or sound header" >&2
    status=1
fi

# The architecture document lists every file in its layer's folder row.
doc=$1/docs/architecture.md
for file in "$src"/*/*; do
    folder=$(basename "$(dirname "$file")")
    name=$(basename "$file"); stem=${name%.*}
    row=$(grep "^| \`src/$folder\`" "$doc")
    case $row in
        *"\`$stem\`"*|*"\`$name\`"*) ;;
        *) echo "docs/architecture.md does not list src/$folder/$name in its folder's row" >&2
           status=1 ;;
    esac
done

# The simulation's library holds exactly the sources of its folders.
built=$(ar t "$simlib" | sed 's/\.cpp\.o$//; s/\.o$//' | sort)
expected=$(for f in "$src"/physics/*.cpp "$src"/app/*.cpp "$src"/replay/*.cpp; do basename "$f" .cpp; done | sort)
if [ "$built" != "$expected" ]; then
    echo "the simulation library is not built from src/physics, src/app and src/replay whole:" >&2
    echo "built:    $(echo "$built" | tr '\n' ' ')" >&2
    echo "expected: $(echo "$expected" | tr '\n' ' ')" >&2
    status=1
fi
[ $status -eq 0 ] && echo "every include runs downward; the simulation is built from its folders; every file is listed"
exit $status
