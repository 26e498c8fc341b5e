# Compiles a help project into a .chm file with chmcmd:
#   cmake -DCHMCMD=... -DSOURCE=dir -DPROJECT=name.hhp -DWORK=dir -DOUTPUT=file.chm
#         [-DPICTURES=dir] [-DSTRICT=ON] -P compile_help.cmake
# The sources (and the pictures made for them, copied below pictures/) are compiled in WORK, so
# the source tree stays clean. STRICT fails on any warning, such as a link to a missing page.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})
if(PICTURES)
  file(COPY ${PICTURES}/ DESTINATION ${WORK}/pictures)
endif()
execute_process(COMMAND ${CHMCMD} ${PROJECT} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(STRINGS ${WORK}/${PROJECT} compiled REGEX "^Compiled file=")
string(REGEX REPLACE "^Compiled file=" "" compiled "${compiled}")
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/${compiled})
  message(FATAL_ERROR "chmcmd could not compile ${PROJECT}:\n${output}")
endif()
if(STRICT AND output MATCHES "Warning:")
  message(FATAL_ERROR "the help project ${PROJECT} has faults:\n${output}")
endif()
file(COPY_FILE ${WORK}/${compiled} ${OUTPUT} ONLY_IF_DIFFERENT)
