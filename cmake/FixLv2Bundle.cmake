# Mends the Turtle files that JUCE 7.0.5 writes into an LV2 bundle, so hosts read the parameters
# right and lv2_validate finds no errors. Running it twice changes nothing.
#
# Usage: cmake -DBUNDLE_DIR=<path to LumidorV3.lv2> -P FixLv2Bundle.cmake
#
# dsp.ttl
# - A choice parameter comes with lv2:minimum 0 and lv2:maximum N-1, but with scale points at the
#   normalised values 0, 1/(N-1), ..., 1, while the values that reach the plug-in by patch:Set are
#   read on the 0..N-1 scale. Each scale point gets its index, and the range becomes atom:Int, so a
#   host steps through whole choices.
# - lv2:portProperty belongs to ports (its domain is lv2:Port); on an lv2:Parameter it is an
#   error. Switches say "toggle" by their range, atom:Bool, instead (hosts read that; the plug-in
#   reads Bool atoms as well as Float ones).
# - doap:maintainer and doap:release need the plug-in to be a doap:Project.
# ui.ttl: ui:noUserResize is a feature, not extension data; opts:interface is extension data, not a
#   feature (it is listed as extension data already).
# manifest.ttl: the program preset keeps its state under <URI:Program>, which nothing defines.

foreach(name dsp ui manifest)
    if(NOT EXISTS "${BUNDLE_DIR}/${name}.ttl")
        message(FATAL_ERROR "No ${name}.ttl in ${BUNDLE_DIR}")
    endif()
endforeach()

# --- dsp.ttl, one description at a time (each ends with " .\n\n") ---
file(READ "${BUNDLE_DIR}/dsp.ttl" ttl)
string(REPLACE ";" "<SEMICOLON>" ttl "${ttl}")
string(REPLACE " .\n\n" " .\n\n;" ttl "${ttl}")

set(result "")
foreach(block IN LISTS ttl)
    if(block MATCHES "a lv2:Parameter")
        string(REPLACE "\n\tlv2:portProperty lv2:enumeration , lv2:toggled <SEMICOLON>" "" block "${block}")
        string(REPLACE "\n\tlv2:portProperty lv2:enumeration <SEMICOLON>" "" block "${block}")

        if(block MATCHES "lv2:scalePoint" AND block MATCHES "lv2:maximum ([0-9.]+)")
            set(maximum "${CMAKE_MATCH_1}")

            if(maximum STREQUAL "1" OR maximum STREQUAL "1.0")
                string(REPLACE "rdfs:range atom:Float" "rdfs:range atom:Bool" block "${block}")
            else()
                string(REPLACE "rdfs:range atom:Float" "rdfs:range atom:Int" block "${block}")

                # The scale points, front to back, get their indices.
                string(REGEX MATCHALL "rdf:value [0-9.e+-]+" points "${block}")
                set(index 0)
                set(out "")
                set(remaining "${block}")
                foreach(point IN LISTS points)
                    string(FIND "${remaining}" "${point}" at)
                    string(SUBSTRING "${remaining}" 0 ${at} before)
                    string(LENGTH "${point}" length)
                    math(EXPR after "${at} + ${length}")
                    string(SUBSTRING "${remaining}" ${after} -1 remaining)
                    string(APPEND out "${before}rdf:value ${index}")
                    math(EXPR index "${index} + 1")
                endforeach()
                set(block "${out}${remaining}")
            endif()
        endif()
    endif()

    string(REPLACE "\ta lv2:Plugin <SEMICOLON>" "\ta lv2:Plugin , doap:Project <SEMICOLON>" block "${block}")
    string(APPEND result "${block}")
endforeach()

string(REPLACE "<SEMICOLON>" ";" result "${result}")
file(WRITE "${BUNDLE_DIR}/dsp.ttl" "${result}")

# --- ui.ttl ---
file(READ "${BUNDLE_DIR}/ui.ttl" ttl)
string(REPLACE "\t\topts:interface ,\n\t\tui:noUserResize ,\n" "\t\topts:interface ,\n" ttl "${ttl}")
string(REPLACE "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n"
               "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\tui:noUserResize ,\n" ttl "${ttl}")
file(WRITE "${BUNDLE_DIR}/ui.ttl" "${ttl}")

# --- manifest.ttl ---
file(READ "${BUNDLE_DIR}/manifest.ttl" ttl)
if(NOT ttl MATCHES "rdf-syntax-ns#Property>")
    string(REGEX MATCH "<[^>]*:Program>" program "${ttl}")
    if(program)
        string(APPEND ttl "\n${program}\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
                          "\t<http://www.w3.org/2000/01/rdf-schema#label> \"Program\" .\n")
    endif()
endif()
file(WRITE "${BUNDLE_DIR}/manifest.ttl" "${ttl}")
