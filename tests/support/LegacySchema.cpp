// The old schema written out by hand, independent of the current one, so that
// a change to the new schema cannot hide a gap in the upgrade. Old widths:
// MESA.NOMEP 40, MESA.MESA 10, CABMESA.MESA 10, COMPLEMENTO.NOME 20,
// FATURA.CLIENTE 25, ACOMPMESA.PRODUTO 35, ACOMPANHA.PRODUTO 40,
// ESTFIC.HISTORICO 30.
#include "LegacySchema.h"

#include "platform/FbClient.h"
#include "shell/BaseSchema.h"

// Builds the old schema as twenty-one CREATE TABLE statements and one CREATE GENERATOR (SENHA,
// between QUORVEL and EMPRESA). Every table except EMPRESA starts with ID INTEGER NOT NULL, but
// none declares a primary key, index, foreign key or trigger. The upgrade under test therefore
// meets bare tables and has to add every key, index and trigger itself.
QStringList LegacySchemaStatements() {
    // Each string holds exactly one statement with no trailing semicolon. The list order is the
    // creation order; no statement refers to another table, so the order only decides the order of
    // the tables in the database.
    return {
        QStringLiteral(R"(CREATE TABLE CABMESA (
    ID              INTEGER NOT NULL,
    MESA            VARCHAR(10),
    VENDEDOR        INTEGER,
    CLIENTE         INTEGER,
    STATUS          INTEGER,
    DATA            DATE,
    HORA            TIME,
    HORA2           TIME,
    TAXA            VARCHAR(1),
    COUVER          VARCHAR(1),
    VALOR           NUMERIC(15,2),
    DELIVERY        NUMERIC(15,2),
    OBS             VARCHAR(20),
    COMPLEMENTO     VARCHAR(30),
    REMOTO          INTEGER,
    COMANDA         VARCHAR(6),
    GUIA            INTEGER))"),
        QStringLiteral(R"(CREATE TABLE MESA (
    ID              INTEGER NOT NULL,
    MESA            VARCHAR(10),
    CODIGO          VARCHAR(30),
    NOMEP           VARCHAR(40),
    QUANT           NUMERIC(15,3),
    VALOR           NUMERIC(15,2),
    VEND            INTEGER,
    COZINHA         VARCHAR(1),
    COMPLEMENTO     VARCHAR(30),
    COMPL           VARCHAR(30),
    TEXTO           VARCHAR(39)))"),
        QStringLiteral(R"(CREATE TABLE ACOMPMESA (
    ID              INTEGER NOT NULL,
    PRODUTO         VARCHAR(35),
    CODIGO          VARCHAR(14),
    QUANT           NUMERIC(15,2)))"),
        QStringLiteral(R"(CREATE TABLE FATURA (
    ID              INTEGER NOT NULL,
    NOTA            INTEGER,
    DATA            DATE,
    CLIENTE         VARCHAR(25),
    VALOR           NUMERIC(15,2),
    VENDEDOR        INTEGER,
    CODCLIENTE      INTEGER,
    COMANDA         INTEGER,
    CAIXA           INTEGER,
    TERMINAL        INTEGER))"),
        QStringLiteral(R"(CREATE TABLE RECARQ (
    ID              INTEGER NOT NULL,
    DUPLICATA       VARCHAR(15),
    CODIGO          INTEGER,
    NOME            VARCHAR(30),
    EMISSAO         DATE,
    VENCIMENTO      DATE,
    BAIXA           DATE,
    VALOR           NUMERIC(15,2),
    JUROS           NUMERIC(15,2),
    TIPO            INTEGER,
    IMPRESSO        VARCHAR(1),
    NFISCAL         INTEGER,
    TOTAL           NUMERIC(15,2),
    BANCO           VARCHAR(10),
    VENDEDOR        INTEGER,
    CAIXA           INTEGER,
    CAIXABAIXA      INTEGER,
    VALOR1          NUMERIC(15,2),
    VALOR2          NUMERIC(15,2),
    VALOR3          NUMERIC(15,2),
    TERMINAL        INTEGER,
    GUIA            INTEGER))"),
        QStringLiteral(R"(CREATE TABLE CONTDATA (
    ID              INTEGER NOT NULL,
    CAIXA           INTEGER,
    DATA            DATE,
    ABERTURA        NUMERIC(15,2),
    NUMERADOR       INTEGER))"),
        QStringLiteral(R"(CREATE TABLE DELIVERE (
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    DATA            DATE,
    HORA            VARCHAR(8),
    VALOR           NUMERIC(15,2),
    MOTOBOY         NUMERIC(15,2),
    CLIENTE         VARCHAR(40),
    FONE            VARCHAR(20)))"),
        QStringLiteral(R"(CREATE TABLE PRODUTOS (
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(14),
    NOME            VARCHAR(40),
    PESO            NUMERIC(15,2),
    CUBAGEM         NUMERIC(15,2),
    IPI             NUMERIC(15,2),
    CLAS            VARCHAR(4),
    CLASSE          INTEGER,
    VALOR           NUMERIC(15,2),
    UNIDADE         VARCHAR(2),
    ESTGERAL        NUMERIC(15,3),
    CUSTO           NUMERIC(15,2),
    MEDIO           NUMERIC(15,2),
    FORNECEDOR      INTEGER,
    MINIMO          NUMERIC(15,3),
    IMPFISCAL       VARCHAR(4),
    TIPO            VARCHAR(1),
    LOCACAO         VARCHAR(5),
    MEMO            VARCHAR(60),
    VALIDADE        DATE,
    ESTOQUE         NUMERIC(15,3),
    ENTRADA         NUMERIC(15,3),
    SAIDA           NUMERIC(15,3),
    CONTROLE        NUMERIC(15,3),
    VFAMILIA        FLOAT,
    VGRANDE         FLOAT,
    VPEQUENA        FLOAT))"),
        QStringLiteral(R"(CREATE TABLE TIPOS (
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    NOME            VARCHAR(20),
    QUANT           NUMERIC(15,3),
    VALOR           NUMERIC(15,2)))"),
        QStringLiteral(R"(CREATE TABLE COMPLEMENTO (
    ID              INTEGER NOT NULL,
    NOME            VARCHAR(20),
    GRUPO           INTEGER,
    VALOR           FLOAT,
    CODIGO          INTEGER))"),
        QStringLiteral(R"(CREATE TABLE ACOMPANHA (
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(14),
    PRODUTO         VARCHAR(40),
    QUANT           NUMERIC(15,3)))"),
        QStringLiteral(R"(CREATE TABLE KITPROD (
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(10),
    CODPROD         VARCHAR(14),
    QUANT           NUMERIC(15,3),
    NOME            VARCHAR(20)))"),
        QStringLiteral(R"(CREATE TABLE KITMASTER (
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(10),
    NOME            VARCHAR(30),
    VALOT           NUMERIC(15,2),
    IMPFISCAL       VARCHAR(4)))"),
        QStringLiteral(R"(CREATE TABLE ESTFIC (
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(14),
    DATA            DATE,
    HISTORICO       VARCHAR(30),
    ENTRADA         NUMERIC(15,3),
    SAIDA           NUMERIC(15,3),
    NFISCAL         INTEGER,
    PEDIDO          INTEGER,
    VENDEDOR        INTEGER,
    VALOR           NUMERIC(15,2),
    CLIENTE         INTEGER,
    CCUSTO          INTEGER,
    CAIXA           INTEGER,
    VEND            INTEGER,
    TERMINAL        INTEGER))"),
        QStringLiteral(R"(CREATE TABLE CLIENTES (
    ID              INTEGER NOT NULL,
    NOME            VARCHAR(40),
    ENDERECO        VARCHAR(50),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    CEP             VARCHAR(9),
    FONE            VARCHAR(18),
    FAX             VARCHAR(18),
    VEDEDOR         INTEGER,
    SIMBAHIA        VARCHAR(1),
    ULTFATURA       DATE,
    LIMITE          NUMERIC(15,2),
    CENDERECO       VARCHAR(50),
    CCIDADE         VARCHAR(20),
    CESTADO         VARCHAR(2),
    CCEP            VARCHAR(9),
    CNPJ            VARCHAR(18),
    ESTADUAL        VARCHAR(18),
    CCNPJ           VARCHAR(18),
    CESTADUAL       VARCHAR(18),
    OPERADOR        VARCHAR(20),
    CONSUMO         VARCHAR(1),
    BLOQUEIO        VARCHAR(1),
    OBS             VARCHAR(60),
    REF             VARCHAR(50),
    NUMPEDIDO       INTEGER,
    CAPITAL         NUMERIC(15,2),
    FUNDACAO        DATE,
    FILIAIS         INTEGER,
    CANCELADO       INTEGER,
    TROCA           INTEGER,
    NASC            DATE,
    DEPEN1          VARCHAR(40),
    DEPEN2          VARCHAR(40),
    DEPEN3          VARCHAR(40),
    DEPEN4          VARCHAR(40),
    DEPEN5          VARCHAR(40),
    RG              VARCHAR(14),
    CPF             VARCHAR(14),
    EMAIL           VARCHAR(40),
    PAGINA          VARCHAR(40),
    CONTATO         VARCHAR(40),
    CASAMENTO       DATE,
    CODIGO          INTEGER))"),
        QStringLiteral(R"(CREATE TABLE VENDEDOR (
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    NOME            VARCHAR(30),
    ENDERECO        VARCHAR(30),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    CNPJ            VARCHAR(20),
    ESTADUAL        VARCHAR(20),
    CEP             VARCHAR(10),
    VALOR           NUMERIC(15,2),
    FONE            VARCHAR(14),
    AFASTA          DATE,
    ADMISSAO        DATE,
    CARGO           VARCHAR(12)))"),
        QStringLiteral(R"(CREATE TABLE QUORVEL (
    ID              INTEGER NOT NULL,
    NOME            VARCHAR(15),
    SENHA           VARCHAR(10),
    MASTER          VARCHAR(1),
    RECEBER         VARCHAR(1),
    ESTOQUE         VARCHAR(1),
    PAGAR           VARCHAR(1),
    SISTEMA         INTEGER))"),
        QStringLiteral("CREATE GENERATOR SENHA"),
        QStringLiteral(R"(CREATE TABLE EMPRESA (
    EMPRESA         VARCHAR(40),
    ENDERECO        VARCHAR(40),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    CNPJ            VARCHAR(20),
    IESTADUAL       VARCHAR(20),
    FISCAL          VARCHAR(1),
    DATAFATURA      DATE,
    VENDA           INTEGER,
    SCL1            INTEGER,
    SCL2            INTEGER,
    SCL3            INTEGER,
    SCL4            INTEGER,
    SCL5            INTEGER,
    SCC1            INTEGER,
    SCC2            INTEGER,
    SCC3            INTEGER,
    SCC4            INTEGER,
    SCC5            INTEGER,
    CANHOTO         VARCHAR(1),
    IMPSIMPLES      VARCHAR(1),
    FAX             VARCHAR(20),
    PIZ1            VARCHAR(12),
    PIZ2            VARCHAR(12),
    PIZ3            VARCHAR(12),
    PIZ4            VARCHAR(12),
    PIZ5            VARCHAR(12),
    PIZ6            VARCHAR(12)))"),
        QStringLiteral(R"(CREATE TABLE FORMAPAGA (
    ID              INTEGER NOT NULL,
    CD              INTEGER,
    NOME            VARCHAR(20),
    VALOR           FLOAT,
    VALOR1          FLOAT,
    VALOR2          FLOAT,
    BX              VARCHAR(1),
    TEF             VARCHAR(1)))"),
        QStringLiteral(R"(CREATE TABLE DESPLOJA (
    ID              INTEGER NOT NULL,
    DATA            DATE,
    HISTORICO       VARCHAR(40),
    VALOR           NUMERIC(15,2),
    CAIXA           INTEGER,
    CODIGO          INTEGER,
    TERMINAL        INTEGER))"),
        QStringLiteral(R"(CREATE TABLE GERAID (
    ID              INTEGER NOT NULL))"),
    };
}

// Seeds the old schema with the least it holds: GERAID gets a single row with ID 1. EMPRESA gets
// one row whose VENDA, SCC4 and SCC5 are zero, whose name, city and state are set, and whose other
// columns stay NULL. These inserts need the tables from LegacySchemaStatements(), so they must run
// after them.
QStringList LegacySeedStatements() {
    return {
        QStringLiteral("INSERT INTO GERAID (ID) VALUES (1)"),
        QStringLiteral("INSERT INTO EMPRESA (EMPRESA, CIDADE, ESTADO, VENDA, SCC4, SCC5)"
                       " VALUES ('RESTAURANTE ANTIGO', 'SALVADOR', 'BA', 0, 0, 0)"),
    };
}

// Returns the full statement list that builds a database in the given shape, seed rows included.
// Oldest and UpgradeCutShort start from the hand-written old schema. BeforeStockTotals and
// PreviousVersion are derived from the current BaseSchemaStatements() by substitution and removal,
// so they follow the current schema wherever no rule below touches it.
QStringList LegacyShapeStatements(LegacyShape shape) {
    // These four texts are compared with == against the entries of BaseSchemaStatements(). They
    // must match those entries character for character. If the base schema spells an index
    // differently, the rule for it silently stops applying and the shape keeps the newer index.
    const QString wide = QStringLiteral("CREATE INDEX IX_ESTFIC_VENDEDOR_VENDAS ON ESTFIC (VENDEDOR, CAIXA, DATA, CODIGO, VALOR)");
    const QString narrow = QStringLiteral("CREATE INDEX IX_ESTFIC_VENDEDOR_CAIXA ON ESTFIC (VENDEDOR, CAIXA)");
    const QString codeDate = QStringLiteral("CREATE INDEX IX_ESTFIC_CODIGO_DATA ON ESTFIC (CODIGO, DATA)");
    const QString code = QStringLiteral("CREATE INDEX IX_ESTFIC_CODIGO ON ESTFIC (CODIGO)");
    switch (shape) {
    case LegacyShape::Oldest:
        return LegacySchemaStatements() + LegacySeedStatements();
    // The seed rows go in after the four partial statements, exactly as in Oldest. The two shapes
    // therefore differ only in those four statements.
    case LegacyShape::UpgradeCutShort:
        // A start of the upgrade ended half-way: a table made without its
        // trigger, a generator made without its table, one column added.
        return LegacySchemaStatements() +
               QStringList{
                   QStringLiteral("CREATE TABLE ANTECIPADO(ID INTEGER NOT NULL, IDMESA INTEGER, "
                                  "CLIENTE VARCHAR(30), VALOR float)"),
                   QStringLiteral("CREATE GENERATOR ANTECIPADO"),
                   QStringLiteral("CREATE GENERATOR EXCLUIDOS"),
                   QStringLiteral("ALTER TABLE ACOMPMESA ADD COD INTEGER"),
               } +
               LegacySeedStatements();
    // Both shapes walk the current base schema in order, so a replacement takes the place of the
    // statement it replaces. PreviousVersion swaps two ESTFIC indexes for their older forms.
    // BeforeStockTotals makes the same first swap, and also leaves out the stock-totals
    // statements, the commit-mark table and the (CODIGO, DATA) index, giving nothing in their
    // place.
    case LegacyShape::BeforeStockTotals:
    case LegacyShape::PreviousVersion: {
        QStringList out;
        // Fetched once before the loop; contains() then compares whole statement texts, so only
        // exact copies of a stock-totals statement are left out.
        const QStringList stockTotals = StockTotalsSchema();
        for (const QString &sql : BaseSchemaStatements()) {
            // Checked before the shape filter below, so both shapes get the two-column (VENDEDOR,
            // CAIXA) index where the five-column one stood.
            if (sql == wide) {
                out << narrow;
                continue;
            }
            // In BeforeStockTotals, codeDate has to be caught here as well. Otherwise the next
            // test would turn it into the single-column index. This way that shape ends with no
            // CODIGO index on ESTFIC at all, while PreviousVersion has IX_ESTFIC_CODIGO.
            if (shape == LegacyShape::BeforeStockTotals &&
                (stockTotals.contains(sql) || sql == fb::CommitMarkTableDefinition() || sql == codeDate))
                continue;
            // Reached for codeDate only in PreviousVersion, since BeforeStockTotals has already
            // skipped it. The older single-column index on CODIGO takes its place.
            if (sql == codeDate) {
                out << code;
                continue;
            }
            // Any statement no rule matches is copied unchanged, which keeps these two shapes in
            // step with later additions to the base schema.
            out << sql;
        }
        // The current seed is used rather than LegacySeedStatements(), because the tables it fills
        // are the current ones.
        return out + BaseSeedStatements();
    }
    }
    // Reached only for a value outside the four enumerators; the caller then gets an empty list
    // and builds nothing.
    return {};
}

// Returns the enumerator's own spelling, for example "PreviousVersion" for
// LegacyShape::PreviousVersion. The text is a string literal, so the pointer stays valid and needs
// no freeing.
const char *LegacyShapeName(LegacyShape shape) {
    switch (shape) {
    case LegacyShape::Oldest:
        return "Oldest";
    case LegacyShape::UpgradeCutShort:
        return "UpgradeCutShort";
    case LegacyShape::BeforeStockTotals:
        return "BeforeStockTotals";
    case LegacyShape::PreviousVersion:
        return "PreviousVersion";
    }
    // Reached only for a value outside the enumeration; it yields an empty name rather than a null
    // pointer.
    return "";
}
