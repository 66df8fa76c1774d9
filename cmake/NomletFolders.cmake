# Sources of one folder: every .cpp and .h directly inside it, and, when
# VIEWS is given, only its views/ subfolder.
function(nomlet_sources out dir)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(nomlet_view_sources out dir)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/views/*.cpp" "${dir}/views/*.h")
    set(${out} ${found} PARENT_SCOPE)
endfunction()
