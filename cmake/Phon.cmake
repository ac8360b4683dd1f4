# phon_library(NAME DIR DEPS...): a static library of the .cpp files of DIR and its sub-folders, except
# the widgets/ folders below DIR, which are targets of their own.
# An empty folder gives an interface library, so a subsystem can be linked before it has code.
function(phon_library name dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  set(sources)
  foreach(source IN LISTS found)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/${dir} ${source})
    if(NOT relative MATCHES "(^|/)widgets/")
      list(APPEND sources ${source})
    endif()
  endforeach()
  phon_library_from(${name} "${sources}" ${ARGN})
endfunction()

# How many files of a library (its folder and sub-folders, but widgets/) compile together: few enough that a
# change to one file recompiles little.
set(PHON_UNITY_BATCH_SIZE 16 CACHE STRING "Files of a library compiled together in one unity compile")

# The Qt and standard headers most files include cost more to parse than a library's own code. GCC parses
# them once into a precompiled header for logic (owned by platform) and one for user interfaces (owned by
# platform_widgets) that every library of that kind reuses; the tests make one for their logic and one for
# their widgets (tests/CMakeLists.txt), the stand-ins one of their own (tests/fakes/CMakeLists.txt).
# Each file still includes what it uses: the clang builds (fuzz/) compile without them, and so does a build
# configured with -DPHON_PRECOMPILED_HEADERS=OFF.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(phon_precompiled_headers_default ON)
else()
  # Clang refuses, rather than skips, a precompiled header made with other definitions.
  set(phon_precompiled_headers_default OFF)
endif()
option(PHON_PRECOMPILED_HEADERS "Reuse precompiled Qt and standard headers (GCC)" ${phon_precompiled_headers_default})
if(NOT PHON_PRECOMPILED_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
set(PHON_LOGIC_HEADERS <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QLocale>
    <QObject> <QString> <QStringList> <QTimer> <algorithm> <atomic> <chrono> <cmath> <cstdint> <functional>
    <limits> <memory> <mutex> <optional> <thread> <vector>)
set(PHON_WIDGETS_HEADERS ${PHON_LOGIC_HEADERS} <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QPlainTextEdit> <QPointer> <QProgressBar>
    <QPushButton> <QStyle> <QTreeWidget> <QVBoxLayout> <QWidget>)

# phon_reuse_precompiled_headers(TARGET logic|widgets): TARGET compiles with that precompiled header.
function(phon_reuse_precompiled_headers target kind)
  if(kind STREQUAL "widgets")
    set(owner platform_widgets)
  else()
    set(owner platform)
  endif()
  if(target STREQUAL owner)
    string(TOUPPER ${kind} kind)
    target_precompile_headers(${target} PRIVATE ${PHON_${kind}_HEADERS})
  else()
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
  endif()
  # A precompiled header that does not fit a compile is parsed again in silence; this says so.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>)
endfunction()

function(phon_library_from name sources)
  if(sources)
    add_library(${name} STATIC ${sources})
    # A compile of a few files together parses the Qt headers once for them all. Names file-local to one
    # file (anonymous namespace, static) must therefore not repeat in another file of the library.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${PHON_UNITY_BATCH_SIZE})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    phon_automoc_follows_sources(${name})
    if(name MATCHES "_widgets$")
      phon_reuse_precompiled_headers(${name} widgets)
    else()
      phon_reuse_precompiled_headers(${name} logic)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  set_property(GLOBAL APPEND PROPERTY PHON_LIBRARIES ${name})
endfunction()

# CMake 3.25 does not run moc again when a configure adds a source with Q_OBJECT to an existing target;
# the target's moc step depends on the file that lists its sources, so it does.
function(phon_automoc_follows_sources name)
  set_property(TARGET ${name} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS
               ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}_autogen.dir/AutogenInfo.json)
endfunction()

# The layers of each program, lowest first. A library is a layer's logic, or its user interface when its
# name ends in "_widgets" (manager_widgets is the user interface over the whole manager).
set(PHON_BUILDER_LAYERS platform builder_document builder_encoding builder_soundtable builder_window)
set(PHON_MANAGER_LAYERS platform manager_link manager_session manager_model manager_app manager)
# What logic never links: it stays testable and usable without a display.
set(PHON_USER_INTERFACE_MODULES Qt6::Gui Qt6::Widgets Qt6::Multimedia Qt6::MultimediaWidgets Qt6::OpenGL
    Qt6::OpenGLWidgets Qt6::Quick Qt6::Qml)

# Fails the configure when a library reaches above its layer: logic that links a user-interface module or a
# widgets library, or a library that links a higher layer or the other program's code.
function(phon_check_layers)
  get_property(libraries GLOBAL PROPERTY PHON_LIBRARIES)
  set(problems)
  foreach(library IN LISTS libraries)
    string(REGEX REPLACE "_widgets$" "" layer ${library})
    set(is_logic TRUE)
    if(NOT layer STREQUAL library)
      set(is_logic FALSE)
    endif()
    list(FIND PHON_BUILDER_LAYERS ${layer} builder_rank)
    list(FIND PHON_MANAGER_LAYERS ${layer} manager_rank)
    if(builder_rank LESS 0 AND manager_rank LESS 0)
      list(APPEND problems "${library} belongs to no layer (see PHON_BUILDER_LAYERS and PHON_MANAGER_LAYERS)")
      continue()
    endif()
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${library} LINK_LIBRARIES)
    endif()
    if(NOT links)
      set(links)
    endif()
    foreach(link IN LISTS links)
      if(is_logic AND link IN_LIST PHON_USER_INTERFACE_MODULES)
        list(APPEND problems "${library} is logic and links ${link}")
      endif()
      if(NOT link IN_LIST libraries)
        continue()
      endif()
      string(REGEX REPLACE "_widgets$" "" link_layer ${link})
      if(is_logic AND NOT link_layer STREQUAL link)
        list(APPEND problems "${library} is logic and links the user-interface library ${link}")
      endif()
      # The rank in the library's own program; a library of the other program is not found there.
      if(builder_rank GREATER_EQUAL 0 AND NOT layer STREQUAL "platform")
        list(FIND PHON_BUILDER_LAYERS ${link_layer} link_rank)
        set(rank ${builder_rank})
      elseif(manager_rank GREATER_EQUAL 0 AND NOT layer STREQUAL "platform")
        list(FIND PHON_MANAGER_LAYERS ${link_layer} link_rank)
        set(rank ${manager_rank})
      else()
        list(FIND PHON_BUILDER_LAYERS ${link_layer} link_rank)
        set(rank 0)
      endif()
      if(link_rank LESS 0)
        list(APPEND problems "${library} links ${link}, which is the other program's code")
      elseif(link_rank GREATER rank)
        list(APPEND problems "${library} links ${link}, a higher layer")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Layer check failed:\n  ${text}")
  endif()
endfunction()
