/*
 * Guards the id and type lookups of five model catalogues by writing their answers out as text and
 * comparing that text with a recorded string. For each catalogue, describeLookups asks for the
 * type and the availability of every 16-bit id, which describeRuns shortens to runs, and then
 * walks the block types, whose id lists describeIds shortens in the same spirit. The recorded
 * strings depend on the exact captions, blanks and order these helpers write, so a change to the
 * format means changing all five strings. The helpers keep no state between calls.
 */
#include "effects/EffectCatalogue.h"
#include "effects/OtherModelCatalogues.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/** Runs of equal results over every 16-bit id, "first-last:result" or "id:result", each followed by a blank. */
template <typename Lookup>
std::string describeRuns (Lookup lookup)
{
    // The run still open is held in first and result: every id from first up to the one before the
    // current id gave result. Text is written only when a run closes, so 65536 answers shrink to a
    // few dozen entries.
    std::string text;
    int first = 0;
    // Id 0 opens the first run, which is why the loop starts at 1.
    int result = lookup (0);

    // The bound is one past the last 16-bit id on purpose. The extra pass with 65536 looks nothing
    // up and serves only to close the last run; with a bound of 65535 the text would lose its
    // final entry, such as "1024-65535:6".
    for (int id = 1; id <= 65536; ++id)
    {
        // On the extra pass result + 1 is certain to differ from result, so the last run is closed
        // by the same code as the others. Calling lookup (65536) instead would be wrong, as the
        // callers' cast to 16 bits turns it into id 0. The addition requires that a lookup never
        // answers the largest int.
        const auto next = id < 65536 ? lookup (id) : result + 1;

        if (next == result)
            continue;

        // The current id already belongs to the next run, so the closing run ends at id - 1. For
        // the types of the model-18 catalogue, id 35 answers 4 while first is 3 and result is 3,
        // which gives "3-34:3 ". A run of one id leaves the dash out: at id 2, first is 1 and id -
        // 1 is 1, which gives "1:1 ".
        text += std::to_string (first) + (id - 1 > first ? "-" + std::to_string (id - 1) : std::string()) + ":"
                + std::to_string (result) + " ";
        // The new run starts here, after the append, because the text above needs the old first
        // and result. On the extra pass these two values are set but no longer read.
        first = id;
        result = next;
    }

    // The blank after the last entry stays. It separates the runs from the next caption in
    // describeLookups, and the recorded strings contain it.
    return text;
}

/** The ids of a type in table order, consecutive ids joined into runs "first-last". */
std::string describeIds (const juce::Array<juce::uint16>& ids)
{
    std::string text;

    // The step is missing from the loop header because each pass handles a whole run and moves i
    // past it at the end. An empty array skips the loop and gives empty text.
    for (int i = 0; i < ids.size();)
    {
        // The run covers the positions i to last in the array. It starts with one element, so
        // every pass consumes at least one id and the loop ends.
        int last = i;

        // The size test comes first so that the element after the last one is not read. The 16-bit
        // ids are widened to int before the addition, so 65535 + 1 is 65536 and matches no id
        // instead of wrapping round to 0. Only a step of exactly one upwards joins; a gap, a
        // repeat or a step down starts a new run, which keeps the table order visible in the text.
        while (last + 1 < ids.size() && ids[last + 1] == ids[last] + 1)
            ++last;

        // Each run brings its own blank in front, so the caller writes "ids" without one. The ids
        // 46, 47, 48 and 49 give " 46-49", and a lone 35 gives " 35".
        text += " " + std::to_string (ids[i]) + (last > i ? "-" + std::to_string (ids[last]) : std::string());
        i = last + 1;
    }

    return text;
}

/** Everything the id-to-type lookups of a catalogue answer: the type and the instance availability
    of every id, and the first id and all ids of every block type. */
std::string describeLookups (const ModelCatalogue& catalogue)
{
    // The cast to 16 bits loses nothing, since describeRuns passes only 0 to 65535. Ids without a
    // row of their own are covered too: in the model-18 string 202-1023 answer type 0 and
    // 1024-65535 answer type 6, though the id lists of these types hold only 0 and 1024.
    std::string text = "types " + describeRuns ([&] (int id) { return catalogue.getEffectType ((juce::uint16) id); });
    // Availability becomes 1 or 0 so that it fits the int results of describeRuns. It is recorded
    // apart from the type because the two do not change at the same ids: for model 18, ids 46-49
    // share type 7, but only 46-47 are available.
    text += "available "
            + describeRuns ([&] (int id) { return catalogue.isEffectInstanceAvailable ((juce::uint16) id) ? 1 : 0; });

    // The index into blockTypes serves as the type number, and the size sets how many entries are
    // written. The model-18 text ends at type 58 and the model-20 text at type 62, so adding or
    // removing a block type changes the text even if no id uses it.
    for (int type = 0; type < (int) catalogue.blockTypes.size(); ++type)
    {
        // Declared inside the loop so that every type starts with an empty list and no ids carry
        // over from the type before.
        juce::Array<juce::uint16> ids;
        catalogue.getEffectIdsOfType (type, ids);
        // Type 7 gives "type 7 first 46 ids 46-49 ". A type without ids is still written: type 27
        // has -1 as its first id and an empty list, which leaves "type 27 first -1 ids ". The
        // first id and the list come from separate calls, so the text also shows if the two stop
        // agreeing.
        text += "type " + std::to_string (type) + " first " + std::to_string (catalogue.getFirstEffectIdOfType (type))
                + " ids" + describeIds (ids) + " ";
    }

    // The text now holds the type runs, the availability runs and the entries per type, in that
    // order, with a blank at the end.
    return text;
}

/** What the lookups of the model-18 catalogue answered before the tables shared their rows. */
const std::string kr5Lookups =
    "types 0:0 1:1 2:2 3-34:3 35:4 36:5 37:41 38:42 39:43 40:44 41:45 42:46 43:47 44:48 45:49 46-49:7 50-53:8 54-57:9 "
    "58-61:10 62-65:11 66-69:12 70-73:13 74-77:14 78-81:16 82-85:17 86-89:18 90-93:19 94-97:20 98-101:21 102-105:40 "
    "106-109:22 110-113:23 114-117:24 118-121:25 122-125:26 126-129:28 130-133:31 134-137:32 138-141:33 142-145:34 "
    "146-149:35 150-153:36 154-157:37 158-161:38 162-165:39 166-169:50 170-173:51 174-177:52 178-181:15 182-185:29 "
    "186-189:30 190:53 191-194:54 195-198:55 199:56 200:57 201:58 202-1023:0 1024-65535:6 available 0-35:1 36:0 "
    "37-40:1 41:0 42-44:1 45:0 46-47:1 48-49:0 50-59:1 60-61:0 62-63:1 64-65:0 66-67:1 68-69:0 70-71:1 72-73:0 74-75:1 "
    "76-77:0 78-79:1 80-81:0 82-83:1 84-85:0 86-87:1 88-89:0 90-91:1 92-93:0 94-95:1 96-97:0 98-99:1 100-101:0 "
    "102-107:1 108-109:0 110:1 111-113:0 114-120:1 121:0 122-123:1 124-125:0 126-130:1 131-137:0 138-139:1 140-141:0 "
    "142-143:1 144-145:0 146-150:1 151-153:0 154-155:1 156-157:0 158-159:1 160-161:0 162-163:1 164-165:0 166:1 "
    "167-177:0 178:1 179-181:0 182-183:1 184-185:0 186-187:1 188-189:0 190-192:1 193-198:0 199-201:1 202-1023:0 "
    "1024-1087:1 1088-65535:0 type 0 first 0 ids 0 type 1 first 1 ids 1 type 2 first 2 ids 2 type 3 first 3 ids 3-34 "
    "type 4 first 35 ids 35 type 5 first 36 ids 36 type 6 first 1024 ids 1024 type 7 first 46 ids 46-49 type 8 first "
    "50 ids 50-53 type 9 first 54 ids 54-57 type 10 first 58 ids 58-61 type 11 first 62 ids 62-65 type 12 first 66 ids "
    "66-69 type 13 first 70 ids 70-73 type 14 first 74 ids 74-77 type 15 first 178 ids 178-181 type 16 first 78 ids "
    "78-81 type 17 first 82 ids 82-85 type 18 first 86 ids 86-89 type 19 first 90 ids 90-93 type 20 first 94 ids 94-97 "
    "type 21 first 98 ids 98-101 type 22 first 106 ids 106-109 type 23 first 110 ids 110-113 type 24 first 114 ids "
    "114-117 type 25 first 118 ids 118-121 type 26 first 122 ids 122-125 type 27 first -1 ids type 28 first 126 ids "
    "126-129 type 29 first 182 ids 182-185 type 30 first 186 ids 186-189 type 31 first 130 ids 130-133 type 32 first "
    "134 ids 134-137 type 33 first 138 ids 138-141 type 34 first 142 ids 142-145 type 35 first 146 ids 146-149 type 36 "
    "first 150 ids 150-153 type 37 first 154 ids 154-157 type 38 first 158 ids 158-161 type 39 first 162 ids 162-165 "
    "type 40 first 102 ids 102-105 type 41 first 37 ids 37 type 42 first 38 ids 38 type 43 first 39 ids 39 type 44 "
    "first 40 ids 40 type 45 first 41 ids 41 type 46 first 42 ids 42 type 47 first 43 ids 43 type 48 first 44 ids 44 "
    "type 49 first 45 ids 45 type 50 first 166 ids 166-169 type 51 first 170 ids 170-173 type 52 first 174 ids 174-177 "
    "type 53 first 190 ids 190 type 54 first 191 ids 191-194 type 55 first 195 ids 195-198 type 56 first 199 ids 199 "
    "type 57 first 200 ids 200 type 58 first 201 ids 201 ";

/** What the lookups of the model-16 catalogue answered before the tables shared their rows. */
const std::string model16Lookups =
    "types 0:0 1:1 2:2 3-34:3 35:4 36:5 37:41 38:42 39:43 40:44 41:45 42:46 43:47 44:48 45:49 46-49:7 50-53:8 54-57:9 "
    "58-61:10 62-65:11 66-69:12 70-73:13 74-77:14 78-81:16 82-85:17 86-89:18 90-93:19 94-97:20 98-101:21 102-105:40 "
    "106-109:22 110-113:23 114-117:24 118-121:25 122-125:26 126-129:28 130-133:31 134-137:32 138-141:33 142-145:34 "
    "146-149:35 150-153:36 154-157:37 158-161:38 162-165:39 166-169:50 170-173:51 174-177:52 178-181:15 182-185:29 "
    "186-189:30 190:53 191-194:54 195-198:55 199:56 200:57 201:58 202-205:59 206-1023:0 1024-65535:6 available 0-59:1 "
    "60-61:0 62-63:1 64-65:0 66-67:1 68-69:0 70-75:1 76-77:0 78-79:1 80-81:0 82-83:1 84-85:0 86-87:1 88-89:0 90-91:1 "
    "92-93:0 94-95:1 96-97:0 98-99:1 100-101:0 102-107:1 108-109:0 110-111:1 112-113:0 114-123:1 124-125:0 126-131:1 "
    "132-133:0 134:1 135-137:0 138-139:1 140-141:0 142-143:1 144-145:0 146-150:1 151-153:0 154-155:1 156-157:0 "
    "158-159:1 160-161:0 162-163:1 164-165:0 166:1 167-169:0 170:1 171-173:0 174:1 175-177:0 178-179:1 180-181:0 "
    "182-183:1 184-185:0 186-187:1 188-189:0 190-192:1 193-194:0 195-196:1 197-198:0 199-203:1 204-1023:0 1024-1087:1 "
    "1088-65535:0 type 0 first 0 ids 0 type 1 first 1 ids 1 type 2 first 2 ids 2 type 3 first 3 ids 3-34 type 4 first "
    "35 ids 35 type 5 first 36 ids 36 type 6 first 1024 ids 1024 type 7 first 46 ids 46-49 type 8 first 50 ids 50-53 "
    "type 9 first 54 ids 54-57 type 10 first 58 ids 58-61 type 11 first 62 ids 62-65 type 12 first 66 ids 66-69 type "
    "13 first 70 ids 70-73 type 14 first 74 ids 74-77 type 15 first 178 ids 178-181 type 16 first 78 ids 78-81 type 17 "
    "first 82 ids 82-85 type 18 first 86 ids 86-89 type 19 first 90 ids 90-93 type 20 first 94 ids 94-97 type 21 first "
    "98 ids 98-101 type 22 first 106 ids 106-109 type 23 first 110 ids 110-113 type 24 first 114 ids 114-117 type 25 "
    "first 118 ids 118-121 type 26 first 122 ids 122-125 type 27 first -1 ids type 28 first 126 ids 126-129 type 29 "
    "first 182 ids 182-185 type 30 first 186 ids 186-189 type 31 first 130 ids 130-133 type 32 first 134 ids 134-137 "
    "type 33 first 138 ids 138-141 type 34 first 142 ids 142-145 type 35 first 146 ids 146-149 type 36 first 150 ids "
    "150-153 type 37 first 154 ids 154-157 type 38 first 158 ids 158-161 type 39 first 162 ids 162-165 type 40 first "
    "102 ids 102-105 type 41 first 37 ids 37 type 42 first 38 ids 38 type 43 first 39 ids 39 type 44 first 40 ids 40 "
    "type 45 first 41 ids 41 type 46 first 42 ids 42 type 47 first 43 ids 43 type 48 first 44 ids 44 type 49 first 45 "
    "ids 45 type 50 first 166 ids 166-169 type 51 first 170 ids 170-173 type 52 first 174 ids 174-177 type 53 first "
    "190 ids 190 type 54 first 191 ids 191-194 type 55 first 195 ids 195-198 type 56 first 199 ids 199 type 57 first "
    "200 ids 200 type 58 first 201 ids 201 type 59 first 202 ids 202-205 ";

/** What the lookups of the model-17 catalogue answered before the tables shared their rows. */
const std::string model17Lookups =
    "types 0:0 1:1 2:2 3-34:3 35:4 36:5 37:41 38:42 39:43 40:44 41:45 42:46 43:47 44:48 45:49 46-49:7 50-53:8 54-57:9 "
    "58-61:10 62-65:11 66-69:12 70-73:13 74-77:14 78-81:16 82-85:17 86-89:18 90-93:19 94-97:20 98-101:21 102-105:40 "
    "106-109:22 110-113:23 114-117:24 118-121:25 122-125:26 126-129:28 130-133:31 134-137:32 138-141:33 142-145:34 "
    "146-149:35 150-153:36 154-157:37 158-161:38 162-165:39 166-169:50 170-173:51 174-177:52 178-181:15 182-185:29 "
    "186-189:30 190:53 191-194:54 195-198:55 199:56 200:57 201:58 202-1023:0 1024-65535:6 available 0-35:1 36:0 "
    "37-38:1 39-41:0 42-43:1 44-45:0 46-47:1 48-49:0 50-51:1 52-53:0 54-55:1 56-57:0 58:1 59-61:0 62:1 63-65:0 66:1 "
    "67-69:0 70-71:1 72-73:0 74:1 75-77:0 78-79:1 80-81:0 82-83:1 84-85:0 86-87:1 88-89:0 90-91:1 92-93:0 94-95:1 "
    "96-97:0 98-99:1 100-101:0 102-103:1 104-105:0 106-107:1 108-109:0 110:1 111-113:0 114-119:1 120-121:0 122-123:1 "
    "124-125:0 126-130:1 131-137:0 138:1 139-145:0 146-147:1 148-149:0 150:1 151-153:0 154:1 155-157:0 158:1 159-161:0 "
    "162-163:1 164-165:0 166:1 167-177:0 178:1 179-181:0 182-183:1 184-185:0 186-187:1 188-189:0 190-192:1 193-198:0 "
    "199-201:1 202-1023:0 1024-1087:1 1088-65535:0 type 0 first 0 ids 0 type 1 first 1 ids 1 type 2 first 2 ids 2 type "
    "3 first 3 ids 3-34 type 4 first 35 ids 35 type 5 first 36 ids 36 type 6 first 1024 ids 1024 type 7 first 46 ids "
    "46-49 type 8 first 50 ids 50-53 type 9 first 54 ids 54-57 type 10 first 58 ids 58-61 type 11 first 62 ids 62-65 "
    "type 12 first 66 ids 66-69 type 13 first 70 ids 70-73 type 14 first 74 ids 74-77 type 15 first 178 ids 178-181 "
    "type 16 first 78 ids 78-81 type 17 first 82 ids 82-85 type 18 first 86 ids 86-89 type 19 first 90 ids 90-93 type "
    "20 first 94 ids 94-97 type 21 first 98 ids 98-101 type 22 first 106 ids 106-109 type 23 first 110 ids 110-113 "
    "type 24 first 114 ids 114-117 type 25 first 118 ids 118-121 type 26 first 122 ids 122-125 type 27 first -1 ids "
    "type 28 first 126 ids 126-129 type 29 first 182 ids 182-185 type 30 first 186 ids 186-189 type 31 first 130 ids "
    "130-133 type 32 first 134 ids 134-137 type 33 first 138 ids 138-141 type 34 first 142 ids 142-145 type 35 first "
    "146 ids 146-149 type 36 first 150 ids 150-153 type 37 first 154 ids 154-157 type 38 first 158 ids 158-161 type 39 "
    "first 162 ids 162-165 type 40 first 102 ids 102-105 type 41 first 37 ids 37 type 42 first 38 ids 38 type 43 first "
    "39 ids 39 type 44 first 40 ids 40 type 45 first 41 ids 41 type 46 first 42 ids 42 type 47 first 43 ids 43 type 48 "
    "first 44 ids 44 type 49 first 45 ids 45 type 50 first 166 ids 166-169 type 51 first 170 ids 170-173 type 52 first "
    "174 ids 174-177 type 53 first 190 ids 190 type 54 first 191 ids 191-194 type 55 first 195 ids 195-198 type 56 "
    "first 199 ids 199 type 57 first 200 ids 200 type 58 first 201 ids 201 ";

/** What the lookups of the model-20 catalogue answered before the tables shared their rows. */
const std::string model20Lookups =
    "types 0:0 1:1 2:2 3-34:3 35:4 36:5 37:41 38:42 39:43 40:44 41:45 42:46 43:47 44:48 45:49 46-49:7 50-53:8 54-57:9 "
    "58-61:10 62-65:11 66-69:12 70-73:13 74-77:14 78-81:16 82-85:17 86-89:18 90-93:19 94-97:20 98-101:21 102-105:40 "
    "106-109:22 110-113:23 114-117:24 118-121:25 122-125:26 126-129:28 130-133:31 134-137:32 138-141:33 142-145:34 "
    "146-149:35 150-153:36 154-157:37 158-161:38 162-165:39 166-169:50 170-173:51 174-177:52 178-181:15 182-185:29 "
    "186-189:30 190:53 191-194:54 195-198:55 199:56 200:57 201:58 202-205:59 206:60 207:61 208:62 209:0 210-65535:6 "
    "available 0-18:1 19-34:0 35-57:1 58-65:0 66-67:1 68-69:0 70-111:1 112-113:0 114-125:1 126-129:0 130-131:1 "
    "132-137:0 138-141:1 142-145:0 146-150:1 151-161:0 162-165:1 166-177:0 178-181:1 182-194:0 195:1 196-198:0 "
    "199-201:1 202-205:0 206-208:1 209-65535:0 type 0 first 0 ids 0 type 1 first 1 ids 1 type 2 first 2 ids 2 type 3 "
    "first 3 ids 3-34 type 4 first 35 ids 35 type 5 first 36 ids 36 type 6 first 210 ids 210 type 7 first 46 ids 46-49 "
    "type 8 first 50 ids 50-53 type 9 first 54 ids 54-57 type 10 first 58 ids 58-61 type 11 first 62 ids 62-65 type 12 "
    "first 66 ids 66-69 type 13 first 70 ids 70-73 type 14 first 74 ids 74-77 type 15 first 178 ids 178-181 type 16 "
    "first 78 ids 78-81 type 17 first 82 ids 82-85 type 18 first 86 ids 86-89 type 19 first 90 ids 90-93 type 20 first "
    "94 ids 94-97 type 21 first 98 ids 98-101 type 22 first 106 ids 106-109 type 23 first 110 ids 110-113 type 24 "
    "first 114 ids 114-117 type 25 first 118 ids 118-121 type 26 first 122 ids 122-125 type 27 first -1 ids type 28 "
    "first 126 ids 126-129 type 29 first 182 ids 182-185 type 30 first 186 ids 186-189 type 31 first 130 ids 130-133 "
    "type 32 first 134 ids 134-137 type 33 first 138 ids 138-141 type 34 first 142 ids 142-145 type 35 first 146 ids "
    "146-149 type 36 first 150 ids 150-153 type 37 first 154 ids 154-157 type 38 first 158 ids 158-161 type 39 first "
    "162 ids 162-165 type 40 first 102 ids 102-105 type 41 first 37 ids 37 type 42 first 38 ids 38 type 43 first 39 "
    "ids 39 type 44 first 40 ids 40 type 45 first 41 ids 41 type 46 first 42 ids 42 type 47 first 43 ids 43 type 48 "
    "first 44 ids 44 type 49 first 45 ids 45 type 50 first 166 ids 166-169 type 51 first 170 ids 170-173 type 52 first "
    "174 ids 174-177 type 53 first 190 ids 190 type 54 first 191 ids 191-194 type 55 first 195 ids 195-198 type 56 "
    "first 199 ids 199 type 57 first 200 ids 200 type 58 first 201 ids 201 type 59 first 202 ids 202-205 type 60 first "
    "206 ids 206 type 61 first 207 ids 207 type 62 first 208 ids 208 ";

/** What the lookups of the model-21 catalogue answered before the tables shared their rows. */
const std::string model21Lookups =
    "types 0:0 1:1 2:2 3-34:3 35:4 36:5 37:41 38:42 39:43 40:44 41:45 42:46 43:47 44:48 45:49 46-49:7 50-53:8 54-57:9 "
    "58-61:10 62-65:11 66-69:12 70-73:13 74-77:14 78-81:16 82-85:17 86-89:18 90-93:19 94-97:20 98-101:21 102-105:40 "
    "106-109:22 110-113:23 114-117:24 118-121:25 122-125:26 126-129:28 130-133:31 134-137:32 138-141:33 142-145:34 "
    "146-149:35 150-153:36 154-157:37 158-161:38 162-165:39 166-169:50 170-173:51 174-177:52 178-181:15 182-185:29 "
    "186-189:30 190:53 191-194:54 195-198:55 199:56 200:57 201:58 202-205:59 206:60 207:61 208:62 209:0 210-65535:6 "
    "available 0-18:1 19-34:0 35-46:1 47-49:0 50:1 51-53:0 54:1 55-57:0 58:1 59-61:0 62:1 63-65:0 66:1 67-69:0 70:1 "
    "71-77:0 78:1 79-81:0 82:1 83-85:0 86:1 87-89:0 90:1 91-93:0 94:1 95-101:0 102:1 103-105:0 106:1 107-113:0 114:1 "
    "115-117:0 118-119:1 120-121:0 122:1 123-145:0 146:1 147-198:0 199-201:1 202-205:0 206-208:1 209:0 210-273:1 "
    "274-65535:0 type 0 first 0 ids 0 type 1 first 1 ids 1 type 2 first 2 ids 2 type 3 first 3 ids 3-34 type 4 first "
    "35 ids 35 type 5 first 36 ids 36 type 6 first 210 ids 210 type 7 first 46 ids 46-49 type 8 first 50 ids 50-53 "
    "type 9 first 54 ids 54-57 type 10 first 58 ids 58-61 type 11 first 62 ids 62-65 type 12 first 66 ids 66-69 type "
    "13 first 70 ids 70-73 type 14 first 74 ids 74-77 type 15 first 178 ids 178-181 type 16 first 78 ids 78-81 type 17 "
    "first 82 ids 82-85 type 18 first 86 ids 86-89 type 19 first 90 ids 90-93 type 20 first 94 ids 94-97 type 21 first "
    "98 ids 98-101 type 22 first 106 ids 106-109 type 23 first 110 ids 110-113 type 24 first 114 ids 114-117 type 25 "
    "first 118 ids 118-121 type 26 first 122 ids 122-125 type 27 first -1 ids type 28 first 126 ids 126-129 type 29 "
    "first 182 ids 182-185 type 30 first 186 ids 186-189 type 31 first 130 ids 130-133 type 32 first 134 ids 134-137 "
    "type 33 first 138 ids 138-141 type 34 first 142 ids 142-145 type 35 first 146 ids 146-149 type 36 first 150 ids "
    "150-153 type 37 first 154 ids 154-157 type 38 first 158 ids 158-161 type 39 first 162 ids 162-165 type 40 first "
    "102 ids 102-105 type 41 first 37 ids 37 type 42 first 38 ids 38 type 43 first 39 ids 39 type 44 first 40 ids 40 "
    "type 45 first 41 ids 41 type 46 first 42 ids 42 type 47 first 43 ids 43 type 48 first 44 ids 44 type 49 first 45 "
    "ids 45 type 50 first 166 ids 166-169 type 51 first 170 ids 170-173 type 52 first 174 ids 174-177 type 53 first "
    "190 ids 190 type 54 first 191 ids 191-194 type 55 first 195 ids 195-198 type 56 first 199 ids 199 type 57 first "
    "200 ids 200 type 58 first 201 ids 201 type 59 first 202 ids 202-205 type 60 first 206 ids 206 type 61 first 207 "
    "ids 207 type 62 first 208 ids 208 ";
} // namespace

// A failure prints both long strings, and the first difference tells where to look. If id 35 began
// to answer type 3, for example, "3-34:3 35:4" would turn into "3-35:3". A difference after
// "available" concerns instances, and one in a "type" entry concerns the first id or the id list.
// The test makes 655360 lookups by id, 65536 ids times two questions times five catalogues, so
// these lookups have to stay cheap.
TEST (ModelCatalogues, EveryIdGivesTheSameTypeInstancesAndIdListsAsBefore)
{
    struct Case
    {
        // Both members are references, so a case must name objects that outlive the loop, as the
        // catalogues and the strings at namespace scope do. Copying a case in the loop copies
        // neither a catalogue nor a string.
        const ModelCatalogue& catalogue;
        const std::string& expected;
    };

    // Each catalogue must be paired with its own string, even where two look alike. Models 17 and
    // 18 have the same type runs but differ in availability: id 39 is available in 18 and not in
    // 17. Model 16 adds type 59 for ids 202-205, and models 20 and 21 add types 59 to 62 and begin
    // type 6 at 210 instead of 1024. EXPECT_EQ lets the loop go on after a mismatch, so one run
    // reports every model that differs, named by its modelId.
    for (auto c : { Case { kr5ModelCatalogue, kr5Lookups }, Case { model16Catalogue, model16Lookups },
                    Case { model17Catalogue, model17Lookups }, Case { model20Catalogue, model20Lookups },
                    Case { model21Catalogue, model21Lookups } })
        EXPECT_EQ (describeLookups (c.catalogue), c.expected) << "model " << c.catalogue.modelId;
}
