# Compiles our MIME description into a scratch MIME database and checks that every FITS file name
# the viewer opens, and its session files, are claimed by the right type.
# Usage: cmake -DUPDATE_MIME_DATABASE=... -DDESCRIPTION=... -DSCRATCH=... -P CheckMimeDescription.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/packages")
file(COPY "${DESCRIPTION}" DESTINATION "${SCRATCH}/packages")
execute_process(COMMAND "${UPDATE_MIME_DATABASE}" "${SCRATCH}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR errors MATCHES "rror")
    message(FATAL_ERROR "update-mime-database rejected the description: ${errors}")
endif()
file(READ "${SCRATCH}/globs2" globs)
foreach(expected "application/fits:\\*\\.fits\n" "application/fits:\\*\\.fit\n"
                 "application/x-fits-gzip:\\*\\.fits\\.gz\n" "application/x-fits-gzip:\\*\\.fit\\.gz\n"
                 "application/x-halvane-session:\\*\\.halvane\n")
    if(NOT globs MATCHES "${expected}")
        message(FATAL_ERROR "missing glob ${expected} in:\n${globs}")
    endif()
endforeach()
file(READ "${SCRATCH}/aliases" aliases)
if(NOT aliases MATCHES "image/fits application/fits")
    message(FATAL_ERROR "image/fits is not an alias of application/fits:\n${aliases}")
endif()
# A session is JSON: desktops that know no Halvane still offer text and JSON tools for it.
file(READ "${SCRATCH}/subclasses" subclasses)
if(NOT subclasses MATCHES "application/x-halvane-session application/json")
    message(FATAL_ERROR "application/x-halvane-session is not a kind of application/json:\n${subclasses}")
endif()
