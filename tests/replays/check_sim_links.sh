#!/bin/sh
# The simulation library links no window, drawing or sound library: a program built from
# it alone needs none of them at run time and refers to none of their functions.
#   check_sim_links.sh PROGRAM
program=$1
libs=$(ldd "$program") || exit 1
if echo "$libs" | grep -Ei 'lib(GL|GLU|glut|OpenGL|GLX|freetype|SDL2|asound)[-.]'; then
    echo "$program links a window, drawing or sound library" >&2
    exit 1
fi
if nm -u "$program" | grep -E ' (gl|glu|glut|FT_|SDL_|Mix_|snd_)[A-Za-z]'; then
    echo "$program refers to a window, drawing or sound function" >&2
    exit 1
fi
echo "$program links only: $(echo "$libs" | awk '{print $1}' | tr '\n' ' ')"
