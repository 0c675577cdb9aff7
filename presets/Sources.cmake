# Sources of presets/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE
    ${PROJECT_SOURCE_DIR}/presets/UserFolders.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetLocations.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetFiles.cpp
    ${PROJECT_SOURCE_DIR}/presets/SafeXml.cpp
    ${PROJECT_SOURCE_DIR}/presets/SettingsFile.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetXml.cpp
    ${PROJECT_SOURCE_DIR}/presets/FavoritesManager.cpp
    ${PROJECT_SOURCE_DIR}/presets/ProcessorPresetManager.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetListing.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetLibrary.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetActions.cpp
    ${PROJECT_SOURCE_DIR}/presets/PopupListWindow.cpp
    ${PROJECT_SOURCE_DIR}/presets/PresetSubMenu.cpp
    ${PROJECT_SOURCE_DIR}/presets/ModernPresetMenu.cpp
    ${PROJECT_SOURCE_DIR}/presets/ModernPresetSelector.cpp
    ${PROJECT_SOURCE_DIR}/presets/ModernPresetSelectorWrapper.cpp)
