# brevane_shared_precompiled_header(<target> <header> <group>)
# The first target of a group precompiles the header; the later ones reuse its precompiled header (their compile
# options and Qt modules must be the same).
function(brevane_shared_precompiled_header target header group)
  get_property(owner GLOBAL PROPERTY BREVANE_PCH_OWNER_${group})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${header})
    set_property(GLOBAL PROPERTY BREVANE_PCH_OWNER_${group} ${target})
  endif()
endfunction()
