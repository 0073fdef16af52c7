/*
 * Checks the effect catalogues of several device models, and the lookups over them, against
 * expected numbers. A catalogue ties effect ids to block types, and block types to a name and a
 * limit on instances; availability of an id follows from that limit and the first id of its type.
 * The tests mostly run tables of cases through one loop, with the model or id in the failure
 * message. They only read constant data, so their order does not matter.
 */
#include "effects/EffectCatalogue.h"
#include "effects/OtherModelCatalogues.h"

#include <gtest/gtest.h>

TEST (OtherModelCatalogues, TablesHaveTheirModelsRowCounts)
{
    struct Case
    {
        // A reference, so copying a Case in the loop does not copy the catalogue.
        const ModelCatalogue& catalogue;
        int model;
        // Models without a table of effect names expect 0 here; model 16 has one name for each of
        // its 207 id rows.
        std::size_t types, idRows, names;
    };

    for (auto c : { Case{ model16Catalogue, DeviceModel::zibFx3, 60, 207, 207 },
                    Case{ model17Catalogue, DeviceModel::kr2, 59, 203, 0 },
                    Case{ model20Catalogue, DeviceModel::jd7, 63, 210, 0 },
                    Case{ model21Catalogue, DeviceModel::pl6, 63, 210, 0 } })
    {
        EXPECT_EQ (c.catalogue.modelId, c.model);
        EXPECT_EQ (c.catalogue.blockTypes.size(), c.types) << c.model;
        EXPECT_EQ (c.catalogue.effectTypes.size(), c.idRows) << c.model;
        EXPECT_EQ (c.catalogue.effectNames.size(), c.names) << c.model;

        // Each row must sit at the index equal to its type, because the name test below indexes
        // blockTypes by type number.
        for (std::size_t type = 0; type < c.catalogue.blockTypes.size(); ++type)
            EXPECT_EQ (c.catalogue.blockTypes[type].type, (int) type) << c.model;

        // An id row whose type had no block row would make findBlockType return null.
        for (auto& row : c.catalogue.effectTypes)
            EXPECT_NE (c.catalogue.findBlockType (row.type), nullptr) << c.model << " id " << row.id;
    }
}

TEST (OtherModelCatalogues, EffectTypes)
{
    struct Case
    {
        // A plain function pointer lets one table drive the lookups of four models.
        int (*lookup) (juce::uint16);
        int id, type;
    };

    // The same id can differ by model: 202 is type 59 on model 16 but 0 on model 17. High ids such
    // as 1024 and 2000 give type 6, the shunts, and an id outside the known effects, such as 206
    // on model 16, gives 0.
    for (auto c : { Case{ getEffectTypeForModel21, 210, 6 }, Case{ getEffectTypeForModel21, 1024, 6 },
                    Case{ getEffectTypeForModel21, 209, 0 }, Case{ getEffectTypeForModel21, 58, 10 },
                    Case{ getEffectTypeForModel20, 206, 60 }, Case{ getEffectTypeForModel20, 208, 62 },
                    Case{ getEffectTypeForModel20, 300, 6 }, Case{ getEffectTypeForModel16, 202, 59 },
                    Case{ getEffectTypeForModel16, 206, 0 }, Case{ getEffectTypeForModel16, 1024, 6 },
                    Case{ getEffectTypeForModel16, 40, 44 }, Case{ getEffectTypeForModel17, 202, 0 },
                    Case{ getEffectTypeForModel17, 2000, 6 }, Case{ getEffectTypeForModel17, 0, 0 } })
        EXPECT_EQ (c.lookup ((juce::uint16) c.id), c.type) << "id " << c.id;
}

TEST (OtherModelCatalogues, Model16Names)
{
    struct Case
    {
        int id;
        const char* name;
        // When this is false, the name is expected to be empty too.
        bool found;
    };

    // The cases sit on the edges: 205 and 1087 are found, 206 and 1088 are not. Id 0 does count as
    // found, under the name "NULL", so a true result alone does not mean a real effect.
    for (auto c : { Case{ 1087, "Shunt", true }, Case{ 202, "Dynamic Distortion 1", true },
                    Case{ 205, "Dynamic Distortion 4", true }, Case{ 0, "NULL", true }, Case{ 40, "Input 4", true },
                    Case{ 206, "", false }, Case{ 1088, "", false } })
    {
        // A new string for each case, so a name from the case before cannot pass for this one.
        juce::String name;
        EXPECT_EQ (getEffectNameForModel16 ((juce::uint16) c.id, name), c.found) << c.id;
        EXPECT_EQ (name, c.name);
    }
}

TEST (OtherModelCatalogues, NamesAndInstancesThatDifferBetweenModels)
{
    // Type 54 exists on both models under different names, so a name has to be taken from the
    // device's own catalogue.
    EXPECT_STREQ (model17Catalogue.blockTypes[54].name, "Multiplex Delay");
    EXPECT_STREQ (model16Catalogue.blockTypes[54].name, "Multiplexer");
    EXPECT_STREQ (model21Catalogue.blockTypes[10].name, "Amp");
    EXPECT_STREQ (model21Catalogue.blockTypes[14].name, "Multitap Delay");
    EXPECT_STREQ (model20Catalogue.blockTypes[10].name, "Amplifier");
    EXPECT_STREQ (model20Catalogue.blockTypes[62].name, "4CM");

    struct Case
    {
        const ModelCatalogue& catalogue;
        int type, instances;
    };

    // A type can be listed and still allow 0 instances, as type 45 on model 17 does. Type 63 on
    // model 21 lies past its 63 rows, numbered 0 to 62, and also gives 0 instead of failing.
    for (auto c : { Case{ model16Catalogue, 13, 4 }, Case{ model16Catalogue, 59, 2 }, Case{ model17Catalogue, 10, 1 },
                    Case{ model17Catalogue, 45, 0 }, Case{ model20Catalogue, 3, 16 }, Case{ model20Catalogue, 6, 0 },
                    Case{ model20Catalogue, 16, 4 }, Case{ model20Catalogue, 60, 1 }, Case{ model21Catalogue, 6, 64 },
                    Case{ model21Catalogue, 25, 2 }, Case{ model21Catalogue, 13, 1 }, Case{ model21Catalogue, 15, 0 },
                    Case{ model21Catalogue, 62, 1 }, Case{ model21Catalogue, 63, 0 } })
        EXPECT_EQ (c.catalogue.getMaxInstances (c.type), c.instances) << c.catalogue.modelId << " type " << c.type;
}

TEST (OtherModelCatalogues, InstanceAvailabilityHasNoFirmwareRule)
{
    // The limits decide these answers. Type 59 on model 16 starts at id 202 and allows 2, so 202
    // and 203 exist and 204 does not. Type 6 on model 21 starts at 210 and allows 64, so the last
    // is 210 + 64 - 1 = 273.
    EXPECT_TRUE (model16Catalogue.isEffectInstanceAvailable (75));  // Multi Delay 2
    EXPECT_TRUE (model16Catalogue.isEffectInstanceAvailable (203)); // Dynamic Distortion 2
    EXPECT_FALSE (model16Catalogue.isEffectInstanceAvailable (204));
    EXPECT_FALSE (model17Catalogue.isEffectInstanceAvailable (59)); // Amp 2
    EXPECT_FALSE (model20Catalogue.isEffectInstanceAvailable (58)); // no Amp
    EXPECT_TRUE (model21Catalogue.isEffectInstanceAvailable (210)); // first shunt
    EXPECT_TRUE (model21Catalogue.isEffectInstanceAvailable (273));
    EXPECT_FALSE (model21Catalogue.isEffectInstanceAvailable (274));
    EXPECT_EQ (model21Catalogue.getFirstEffectIdOfType (6), 210);
    EXPECT_EQ (model16Catalogue.getFirstEffectIdOfType (59), 202);
}

TEST (OtherModelCatalogues, FindsTheCatalogueOfEachModel)
{
    // Comparing addresses shows that the lookup hands out the shared catalogue and not a copy. A
    // model without one gives null.
    EXPECT_EQ (findModelCatalogue (DeviceModel::kr5), &kr5ModelCatalogue);
    EXPECT_EQ (findModelCatalogue (DeviceModel::zibFx3), &model16Catalogue);
    EXPECT_EQ (findModelCatalogue (DeviceModel::pl6), &model21Catalogue);
    EXPECT_EQ (findModelCatalogue (19), nullptr);
}
