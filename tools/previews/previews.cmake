# Draws the PNG previews of the data set and a play screen, and the README's clip of a short
# game, into docs/images.
# Run through the build: cmake --build build --target previews
# Expects PIC, KESTRUM, DATASET (programs), DATA (the built data set), KEYS and OUT.
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${OUT})
set(work ${OUT}/.work)
file(MAKE_DIRECTORY ${work})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()

# Each picture as it is first shown: da1 to da3 and da5 in the standard palette, da4 in the
# loaded one; da1 to da3 also in the loaded palette, as every later game over shows them.
foreach(n 1 2 3 5)
  run(${PIC} to-png ${DATA}/da${n}.dat ${OUT}/da${n}.png --scale 2)
endforeach()
foreach(n 1 2 3 4)
  run(${PIC} to-png ${DATA}/da${n}.dat ${OUT}/da${n}-loaded.png --scale 2 --palette ${DATA}/da6.dat)
endforeach()
file(RENAME ${OUT}/da4-loaded.png ${OUT}/da4.png)

# The palette: all 256 entries of da6.dat.
run(${DATASET} --chart ${work}/chart.dat)
run(${PIC} to-png ${work}/chart.dat ${OUT}/da6.png --scale 2 --palette ${DATA}/da6.dat)

# The game itself: mid-play, and the prompt after the first game over.
run(${KESTRUM} --headless --data ${DATA} --keys ${KEYS} --dump-at 240:${work}/play.png
    --dump-at 400:${work}/over.png --stop-after 400)
foreach(shot play over)
  run(${PIC} from-png ${work}/${shot}.png ${work}/${shot}.dat)
  run(${PIC} palette from-png ${work}/${shot}.png ${work}/${shot}-palette.dat)
  run(${PIC} to-png ${work}/${shot}.dat ${OUT}/${shot}.png --scale 2 --palette ${work}/${shot}-palette.dat)
endforeach()
# The README's opening clip: the same game as an animated GIF, from its first frame to the
# question, held there for some three seconds before it loops.
run(${KESTRUM} --headless --data ${DATA} --keys ${KEYS} --stop-after 540 --clip ${OUT}/dodge.gif
    --clip-scale 2)
file(REMOVE_RECURSE ${work})
