# The SIP stack under the SIP core: Debian's sofia-sip source package with the patches of talvio/sip-stack, built
# once per checkout by scripts/sip-stack into a folder that every build folder shares (the main, sanitizer and fuzz
# builds of a test run, the optimised build of scripts/run). It defines PkgConfig::SOFIA from that build, never from the
# system's package. Include it with BREVANE_ROOT set to the top of the checkout.
set(BREVANE_SIP_STACK_DIR "${BREVANE_ROOT}/build-sip-stack" CACHE PATH
    "Folder of the SIP stack's build (scripts/sip-stack), shared by the build folders of the checkout")
execute_process(COMMAND "${BREVANE_ROOT}/scripts/sip-stack" "${BREVANE_SIP_STACK_DIR}" RESULT_VARIABLE sip_stack_result)
if(NOT sip_stack_result EQUAL 0)
  message(FATAL_ERROR "The SIP stack could not be built (scripts/sip-stack ${BREVANE_SIP_STACK_DIR})")
endif()
# A changed patch or build script builds the stack again at the next build.
file(GLOB sip_stack_patches CONFIGURE_DEPENDS "${BREVANE_ROOT}/talvio/sip-stack/*.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BREVANE_ROOT}/scripts/sip-stack" ${sip_stack_patches})

set(BREVANE_SIP_STACK_LIBDIR "${BREVANE_SIP_STACK_DIR}/install/lib")
# The library named by its soname link, as the programs load it.
file(REAL_PATH "${BREVANE_SIP_STACK_LIBDIR}/libsofia-sip-ua.so.0" sip_stack_library)
add_library(PkgConfig::SOFIA SHARED IMPORTED GLOBAL)
set_target_properties(PkgConfig::SOFIA PROPERTIES IMPORTED_LOCATION "${sip_stack_library}"
                      IMPORTED_SONAME libsofia-sip-ua.so.0
                      INTERFACE_INCLUDE_DIRECTORIES "${BREVANE_SIP_STACK_DIR}/install/include/sofia-sip-1.12")
# The library and its soname link, installed with the program's private libraries.
set(BREVANE_SIP_STACK_LIBRARIES "${sip_stack_library}" "${BREVANE_SIP_STACK_LIBDIR}/libsofia-sip-ua.so.0")
