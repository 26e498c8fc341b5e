# Makes the small movies the player tests open: two seconds of a test picture (352 x 240) or a
# tone in each container the app opens, and a file that only pretends to be a movie.
#   cmake -DFFMPEG=... -DOUT=... -P make_movies.cmake
file(MAKE_DIRECTORY ${OUT})
set(picture -f lavfi -i testsrc=size=352x240:rate=25:duration=2)
set(tone -f lavfi -i sine=frequency=440:duration=2)

function(make_movie name)
  execute_process(COMMAND ${FFMPEG} -v error -y ${ARGN} ${OUT}/${name} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ffmpeg could not make ${name}")
  endif()
endfunction()

make_movie(small.mp4 ${picture} -c:v libx264 -pix_fmt yuv420p)
make_movie(small.mov ${picture} ${tone} -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest)
make_movie(small.mp3 ${tone} -c:a libmp3lame)
make_movie(small.avi ${picture} -c:v mjpeg)
make_movie(small_h264.avi ${picture} -c:v libx264 -pix_fmt yuv420p)
file(WRITE ${OUT}/not_a_movie.mp4 "These bytes are no movie.\n")
