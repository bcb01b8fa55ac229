# brevane_automoc_only_where_needed(<source root>)
# Turns automoc off on every target whose sources (under <source root>, none generated) declare no meta-object and
# include no moc output: such a target would only pay for a moc run and an empty unit. Where only sources declare
# meta-objects (each includes its own moc output, as the tests do) and no header does, the unit that automoc writes
# for the headers' moc output stays empty and is not compiled. A header beside a source with the same base name counts,
# as automoc reads it too. Call it at the end of the top-level list file, once every target has its sources.

include(${CMAKE_CURRENT_LIST_DIR}/BrevaneSourceCheck.cmake)

# _brevane_moc_without_system_headers(<out variable>)
# moc follows every include of the file it reads; given the compiler's own include folders, that is the whole standard
# library, which takes it several seconds a file and changes nothing in what it writes (the meta-object code needs the
# declarations of the project and of Qt only). Writes a wrapper that runs moc without those folders and gives its path.
function(_brevane_moc_without_system_headers out)
  get_target_property(moc Qt6::moc IMPORTED_LOCATION)
  set(patterns "")
  foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    list(APPEND patterns "-I${dir}")
  endforeach()
  list(JOIN patterns "|" patterns)
  set(wrapper "${CMAKE_BINARY_DIR}/moc-without-system-headers")
  file(CONFIGURE OUTPUT "${wrapper}" @ONLY CONTENT "#!/bin/sh
# moc without the compiler's own include folders (made by cmake/BrevaneAutomoc.cmake).
for arg do
  shift
  case $arg in
    ${patterns}) continue ;;
  esac
  set -- \"$@\" \"$arg\"
done
exec ${moc} \"$@\"
")
  file(CHMOD "${wrapper}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                      WORLD_EXECUTE)
  set(${out} "${wrapper}" PARENT_SCOPE)
endfunction()

function(brevane_automoc_only_where_needed root)
  _brevane_moc_without_system_headers(moc)
  _brevane_targets_below("${CMAKE_CURRENT_SOURCE_DIR}" targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(sources ${target} SOURCES)
    if(NOT automoc OR NOT sources)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${moc}")
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(files "")
    set(own ON)
    foreach(source ${sources})
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      string(FIND "${path}" "${root}/" in_root)
      string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
      get_source_file_property(generated "${path}" TARGET_DIRECTORY ${target} GENERATED)
      if(source MATCHES "\\$<" OR NOT in_root EQUAL 0 OR in_build EQUAL 0 OR generated OR NOT EXISTS "${path}")
        set(own OFF)
        break()
      endif()
      list(APPEND files "${path}")
      if(path MATCHES "^(.*)\\.(c|cc|cpp|cxx)$")
        foreach(extension h hh hpp)
          if(EXISTS "${CMAKE_MATCH_1}.${extension}")
            list(APPEND files "${CMAKE_MATCH_1}.${extension}")
          endif()
        endforeach()
      endif()
    endforeach()
    if(NOT own)
      continue()
    endif()
    set(needed OFF)
    set(header_meta OFF)
    set(meta "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_NAMESPACE_EXPORT|Q_PLUGIN_METADATA")
    set(moc_include "#[ \t]*include[ \t]*[\"<](moc_[^\">]*|[^\">]*\\.moc)[\">]")
    foreach(file ${files})
      file(STRINGS "${file}" found LIMIT_COUNT 1 REGEX "^[ \t]*(${meta}|${moc_include})")
      if(found)
        set(needed ON)
        if(file MATCHES "\\.(h|hh|hpp)$")
          set(header_meta ON)
          break()
        endif()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    elseif(NOT header_meta)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties("${binary_dir}/${target}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
                                  PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    if(NOT header_meta)
      # A meta-object declared later in one of these files configures the build again, which turns moc on.
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
    endif()
  endforeach()
endfunction()
