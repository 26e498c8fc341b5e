# Grows embryo.1.obj .. embryo.COUNT.obj into OUT with kelmora-cli CLI: a few growth cycles each,
# so every file is small and every seed gives another shape. Files already there are kept.
foreach(seed RANGE 1 ${COUNT})
  if(EXISTS ${OUT}/embryo.${seed}.obj)
    continue()
  endif()
  execute_process(COMMAND ${CLI} grow --seed ${seed} --cycles 2,1,1,0,0,0 --out ${OUT} --quiet --threads 1
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "growing background embryo ${seed} failed with ${status}")
  endif()
endforeach()
