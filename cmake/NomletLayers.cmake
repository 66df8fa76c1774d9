# Folders whose own top-level files are widgets: their one library,
# nomlet_<folder>, stands among the views libraries.
set(NOMLET_WIDGET_FOLDERS
    ui
    app
)

# The folders of src/, one line each, in the order of the layers from the
# foundation up, each with what it uses: nomlet_uses(<folder> <used>...
# [VIEWS <used>...]). A folder includes and links only folders above its line,
# and only those it names (src/CMakeLists.txt links them; scripts/check-layers
# reads CMake's link graph). The words before VIEWS are what its model library
# links; those after, what its views library links besides its own model
# library. A used word is a folder's model library (`belly`) or its views
# library (`belly/views`, which brings that folder's model library along);
# ALL_BELOW is every folder above the line (the composition root's). The
# heavy libraries each folder needs itself are in its deps.cmake. A new
# subsystem is its folder and its line here.
set(NOMLET_LAYERS)
macro(nomlet_uses folder)
    list(APPEND NOMLET_LAYERS ${folder})
    cmake_parse_arguments(nomlet_uses "" "" "VIEWS" ${ARGN})
    set(NOMLET_USES_${folder} ${nomlet_uses_UNPARSED_ARGUMENTS})
    set(NOMLET_VIEWS_USE_${folder} ${nomlet_uses_VIEWS})
endmacro()

nomlet_uses(platform)
nomlet_uses(scene)
nomlet_uses(base       platform)
nomlet_uses(ui           VIEWS platform base)
nomlet_uses(mascot     platform scene  VIEWS platform/views)
nomlet_uses(frame      platform base  VIEWS platform/views ui mascot/views)
nomlet_uses(privacy    platform base  VIEWS ui frame/views)
nomlet_uses(documents  platform base privacy)
nomlet_uses(convert    platform base privacy documents  VIEWS platform/views ui mascot/views frame/views)
nomlet_uses(belly      platform base frame privacy convert  VIEWS ui mascot/views frame/views convert/views)
nomlet_uses(system     platform base frame  VIEWS ui mascot/views frame/views belly/views)
nomlet_uses(desk       platform base frame privacy belly system  VIEWS platform/views ui mascot/views frame/views convert/views belly/views)
nomlet_uses(clipboard  platform frame  VIEWS base ui frame/views)
nomlet_uses(daily      platform base belly desk  VIEWS ui mascot/views frame/views privacy convert/views belly/views system/views)
nomlet_uses(looks      platform base mascot frame  VIEWS ui mascot/views frame/views system)
nomlet_uses(ai         platform base frame privacy belly  VIEWS ui frame/views)
nomlet_uses(tools      platform base frame privacy documents belly system daily ai  VIEWS mascot/views frame/views belly/views system/views)
nomlet_uses(chat       platform base mascot frame privacy documents convert belly system desk daily looks ai tools  VIEWS ui mascot/views frame/views belly/views desk/views daily/views ai/views tools/views)
nomlet_uses(voice      platform base frame convert belly desk daily chat  VIEWS mascot/views frame/views convert/views belly daily ai tools/views)
nomlet_uses(onboarding platform base frame privacy daily ai  VIEWS platform/views ui mascot/views frame/views convert/views belly/views desk looks/views chat)
nomlet_uses(devtools   platform base frame privacy documents convert belly system desk clipboard daily voice onboarding  VIEWS ui mascot/views frame/views belly/views desk/views looks/views ai tools chat)
nomlet_uses(app          VIEWS ALL_BELOW)
