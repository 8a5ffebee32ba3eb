# Run by cpack after it has built the package (CPACK_POST_BUILD_SCRIPTS).
# CPack gives a package maintainer scripts that only run ldconfig whenever a
# shared object lies one folder below /usr/lib; ours is the picture module in
# /usr/lib/modal-synth/, which the command line opens by its full path and
# the dynamic linker never needs to know. The package is rebuilt without
# those scripts; any other maintainer script stops the build.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-deb --raw-extract ${deb} failed")
    endif()
    foreach(script postinst postrm preinst prerm triggers)
        set(path "${tree}/DEBIAN/${script}")
        if(NOT EXISTS "${path}")
            continue()
        endif()
        file(READ "${path}" text)
        string(REGEX REPLACE "#![^\n]*\n|set -e\n|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then\n\tldconfig\nfi\n" "" rest "${text}")
        string(STRIP "${rest}" rest)
        if(NOT rest STREQUAL "")
            message(FATAL_ERROR "${script} of ${deb} does more than run ldconfig:\n${text}")
        endif()
        file(REMOVE "${path}")
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}"
        RESULT_VARIABLE rc OUTPUT_QUIET)
    file(REMOVE_RECURSE "${tree}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-deb --build ${deb} failed")
    endif()
endforeach()
